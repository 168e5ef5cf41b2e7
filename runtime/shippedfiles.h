#pragma once
// Where a program finds the files the suite ships with it: the reference tables, and whatever
// else a program reads but never writes (help pages, the update keyring).

#include <QString>

namespace zul {

// The folder `name` of the suite's shipped files, found from the running program's own folder:
// an installed program (bin/) finds it in ../share/zul/<name>, a program in the build tree finds
// it beside itself in <name>/ (zul_ship_files() in CMake puts it in both places). Returns the
// first that exists, without a final separator, or "" when neither does or no application
// object exists yet.
QString shippedFilesDir(const QString &name);

} // namespace zul

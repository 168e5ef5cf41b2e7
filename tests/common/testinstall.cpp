/*
 * Builds a throw-away installation. It writes a settings file in a temporary folder whose Path
 * names a zul/ sub-folder there and points ZUL_SETTINGS at it. Then it runs the global setup and
 * folder creation, builds the data folder's tables, and opens the database. The constructor stops
 * at the first failing step with m_error set and m_ok false. The destructor closes the database
 * and restores ZUL_SETTINGS.
 */
#include "testinstall.h"

#include "registers/datafolder.h"
#include "runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zultest {

TestInstall::TestInstall(bool seed)
{
    // A null value means the variable was unset, and the destructor then unsets it again instead
    // of setting it empty.
    m_oldSettings = qgetenv("ZUL_SETTINGS");
    const QString settings = m_dir.path() + QStringLiteral("/ZUL.ini");
    QFile f(settings);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return;
    }
    f.write("[General]\nPath=" + QFile::encodeName(m_dir.path()) + "/zul/\n");
    f.close();
    qputenv("ZUL_SETTINGS", QFile::encodeName(settings));
    if (!zul::InicializarVariaveisGlobais(&m_error) || !zul::criarPastas(nullptr, &m_error))
        return;
    // Unseeded: an empty reference folder, so every table is made and none is filled.
    const QString dataDir = seed ? zul::DataFolder::referenceDataDir() : m_dir.path() + QStringLiteral("/nodata");
    if (!seed && !QDir().mkpath(dataDir)) {
        m_error = QStringLiteral("cannot create ") + dataDir;
        return;
    }
    if (!zul::DataFolder::initialize(zul::DirDados, dataDir, nullptr, &m_error))
        return;
    if (!m_db.open(zul::DirDados)) {
        m_error = m_db.errorString();
        return;
    }
    m_ok = true;
}

TestInstall::~TestInstall()
{
    m_db.close();
    if (m_oldSettings.isNull())
        qunsetenv("ZUL_SETTINGS");
    else
        qputenv("ZUL_SETTINGS", m_oldSettings);
}

QString TestInstall::root() const { return m_dir.path() + QStringLiteral("/zul/"); }
QString TestInstall::settingsFile() const { return m_dir.path() + QStringLiteral("/ZUL.ini"); }

} // namespace zultest

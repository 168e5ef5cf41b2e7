#pragma once
// A throw-away installation for tests: a temporary settings file (ZUL_SETTINGS) whose Path
// points at a temporary folder with its sub-folders and a seeded data folder.

#include "registers/database.h"

#include <QTemporaryDir>
#include <memory>

namespace zultest {

class TestInstall
{
public:
    // seed=false creates the tables without reference rows (faster, for pure store tests).
    explicit TestInstall(bool seed = true);
    ~TestInstall();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString root() const;          // the installation folder, ending in "/"
    QString settingsFile() const;
    zul::Database &database() { return m_db; }
    QSqlDatabase db() const { return m_db.db(); }

private:
    QTemporaryDir m_dir;
    zul::Database m_db;
    bool m_ok = false;
    QString m_error;
    QByteArray m_oldSettings;
};

} // namespace zultest

#pragma once
// Today's date and time, read through an object so that rules, runs and stores can be given a
// fixed date in tests and the whole suite agrees on one "now" within a step.

#include <QDate>
#include <QDateTime>

namespace zul {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const { return QDate::currentDate(); }
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

// A clock stopped at one moment.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &when) : m_when(when) {}
    QDate today() const override { return m_when.date(); }
    QDateTime now() const override { return m_when; }

private:
    QDateTime m_when;
};

} // namespace zul

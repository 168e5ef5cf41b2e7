#pragma once
// Showing forms the way every menu action of the suite does: a modal form that lives only while
// it is shown, a modeless form created once per variable, and a scope that frees every form and
// data module an action created, newest first.

#include <QApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zul {

// Shows the wait cursor for as long as it lives (form construction may open tables).
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    void release()
    {
        if (m_active) {
            QGuiApplication::restoreOverrideCursor();
            m_active = false;
        }
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active = true;
};

// Creates a T (constructed with args..., then parent), runs it modally, frees it and returns
// its result. `ref` points at the form while it is shown and is null again afterwards, also when
// the form's constructor or its event loop throws. The wait cursor covers only the construction:
// over a modal form it would hide the fact that the form is waiting for the user.
template <class T, class... Args>
int ZULFormShowModal(T *&ref, QWidget *parent, Args &&...args)
{
    static_assert(std::is_base_of_v<QWidget, T>, "ZULFormShowModal shows widgets");
    struct Clear {
        T *&r;
        ~Clear() { r = nullptr; }
    } clear{ref};
    std::unique_ptr<T> form;
    {
        WaitCursor wait;
        ref = nullptr;
        form = std::make_unique<T>(std::forward<Args>(args)..., parent);
        ref = form.get();
    }
    return form->exec();
}

// Creates a T into `ref` on the first call and shows it modelessly; while the form exists, later
// calls only bring it up again. When the form is destroyed (for example closed with
// Qt::WA_DeleteOnClose) `ref` is cleared, so the next call creates a new one. `ref` must outlive
// the form: keep it in the window that owns the menu action, or static.
template <class T, class... Args>
T *ZULFormShow(T *&ref, Args &&...args)
{
    static_assert(std::is_base_of_v<QWidget, T>, "ZULFormShow shows widgets");
    if (!ref) {
        WaitCursor wait;
        T *form = new T(std::forward<Args>(args)...);
        ref = form;
        T **slot = &ref;
        QObject::connect(form, &QObject::destroyed, form, [slot, form] {
            if (*slot == form)
                *slot = nullptr;
        });
    }
    ref->show();
    ref->raise();
    ref->activateWindow();
    return ref;
}

// Owns the forms and data modules one menu action creates and frees them, newest first, when
// the action's scope ends: a screen goes before the data module it was built on.
class FormAutoDestroyer
{
public:
    FormAutoDestroyer() = default;
    ~FormAutoDestroyer()
    {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            delete it->data(); // a QPointer is null when its object was freed already
    }
    FormAutoDestroyer(const FormAutoDestroyer &) = delete;
    FormAutoDestroyer &operator=(const FormAutoDestroyer &) = delete;

    // Constructs a T from args and lists it. A constructor that throws lists nothing and the
    // exception goes on to the caller.
    template <class T, class... Args>
    T *createForm(Args &&...args)
    {
        static_assert(std::is_base_of_v<QObject, T>, "FormAutoDestroyer frees QObjects");
        m_objects.reserve(m_objects.size() + 1); // so listing the new object cannot throw
        T *object = new T(std::forward<Args>(args)...);
        m_objects.emplace_back(object);
        return object;
    }

private:
    std::vector<QPointer<QObject>> m_objects;
};

} // namespace zul

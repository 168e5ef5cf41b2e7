/*
 * Keeps one process-wide map of edit sources keyed by a rising id. Each RegistroEdicao adds its
 * pair of callbacks when it is built and removes it when it is destroyed, both under one mutex.
 * The two queries walk a copy of the map taken under the lock, so the callbacks run without the
 * lock held.
 */
#include "runtime/editingstate.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace zul {

namespace {

struct Source {
    std::function<bool()> estaEditando;
    std::function<bool()> gravar;
};

struct Registry {
    QMutex mutex;
    std::map<int, Source> sources;
    int nextId = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// A copy, so that a source may register or leave while it is being asked.
std::map<int, Source> snapshot()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.sources;
}

} // namespace

RegistroEdicao::RegistroEdicao(std::function<bool()> estaEditando, std::function<bool()> gravar)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // Ids start at 1 and only grow, so an id left free by a destroyed source is never given to a
    // later one.
    m_id = r.nextId++;
    r.sources.emplace(m_id, Source{std::move(estaEditando), std::move(gravar)});
}

RegistroEdicao::~RegistroEdicao()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.sources.erase(m_id);
}

bool AplicacaoEstaEditando()
{
    for (const auto &[id, source] : snapshot()) {
        // A source registered with an empty estaEditando counts as not editing.
        if (source.estaEditando && source.estaEditando())
            return true;
    }
    return false;
}

bool AplicacaoEstaEditandoGravar()
{
    bool ok = true;
    for (const auto &[id, source] : snapshot()) {
        if (source.estaEditando && source.estaEditando() && source.gravar)
            ok = source.gravar() && ok;
    }
    return ok;
}

} // namespace zul

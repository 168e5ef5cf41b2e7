#pragma once
// Pending edits of the whole program. Screens (or the stores behind them) that can hold unsaved
// changes register a source while they live; work that must not run over pending edits (an
// export of the data folder) asks here instead of knowing every screen.

#include <functional>

namespace zul {

// Registers a source of pending edits for the lifetime of this object.
class RegistroEdicao
{
public:
    // `estaEditando` answers whether the source holds unsaved changes; `gravar` saves them and
    // answers whether that worked.
    RegistroEdicao(std::function<bool()> estaEditando, std::function<bool()> gravar);
    ~RegistroEdicao();
    RegistroEdicao(const RegistroEdicao &) = delete;
    RegistroEdicao &operator=(const RegistroEdicao &) = delete;

private:
    int m_id;
};

// True when any registered source holds unsaved changes.
bool AplicacaoEstaEditando();
// Saves every registered source that holds unsaved changes; false when any save failed (the
// others are still saved).
bool AplicacaoEstaEditandoGravar();

} // namespace zul

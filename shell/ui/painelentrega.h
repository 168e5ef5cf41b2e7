#pragma once
// The modal progress of the delivery screen's runs: the counter ("Enviando Declaração 2 de 5.")
// with the five steps of the file under way and their done or failed marks, or the text of the
// results query with its bar. "Cancelar" stops the run after the file under way, never in the
// middle of an exchange.

#include "shell/delivery/entregarun.h"

#include <QDialog>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zul {

class PainelEntrega : public QDialog
{
    Q_OBJECT
public:
    explicit PainelEntrega(const QString &titulo, QWidget *parent = nullptr);

    // The send run's panel: counter, step marks, bar.
    void mostrar(const EntregaProgresso &p);
    // A panel with a text and a bar (copy run, results query).
    void mostrarTexto(const QString &texto, int feitas, int total);
    void setPassosVisiveis(bool visiveis);

    QLabel *lblTitulo() const { return m_titulo; }
    QLabel *marca(int passo) const { return m_marcas.at(passo); }
    QProgressBar *barra() const { return m_barra; }
    QPushButton *btCancelar() const { return m_cancelar; }

Q_SIGNALS:
    void cancelar();

protected:
    // The panel closes with its run, never by Escape or the close box.
    void reject() override;

private:
    QLabel *m_titulo = nullptr;
    QWidget *m_passos = nullptr;
    std::array<QLabel *, 5> m_marcas{};
    QProgressBar *m_barra = nullptr;
    QPushButton *m_cancelar = nullptr;
};

} // namespace zul

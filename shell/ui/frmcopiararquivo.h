#pragma once
// TFrmCopiarArquivo, "Copia de Arquivos": where the copy run puts the files for hand delivery.
// "Disquete" stands for a removable medium mounted on this workstation (offered only when one
// is); "Selecionar Local..." for a folder the user picks. Closing without "OK" copies nothing.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zul {

class TFrmCopiarArquivo : public QDialog
{
    Q_OBJECT
public:
    enum class Destino { Disquete, Pasta };

    // `pastaInicial`: the folder suggested for "Selecionar Local...".
    explicit TFrmCopiarArquivo(const QString &pastaInicial = QString(), QWidget *parent = nullptr);

    Destino destino() const;
    // The chosen folder: the removable medium's or the one typed or picked.
    QString pasta() const;

    // The first removable medium mounted (under /media or /run/media) that can be written,
    // or an empty text.
    static QString midiaRemovivel();

    QRadioButton *rbDisquete() const { return m_disquete; }
    QRadioButton *rbLocal() const { return m_local; }
    QLineEdit *edPasta() const { return m_pasta; }
    QPushButton *btOk() const { return m_ok; }

private:
    void atualizar();

    QString m_midia;
    QRadioButton *m_disquete = nullptr;
    QRadioButton *m_local = nullptr;
    QWidget *m_caixaPasta = nullptr;
    QLineEdit *m_pasta = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace zul

// The update list as the service sends it: entries ended by "§", four ";"-ended fields each,
// accented descriptions, text after the last "§" ignored, a field with no ";" read as empty;
// and which file names are taken as bare names of the update folder.

#include "shell/update/tupdate.h"

#include <QtTest>

using namespace zul;

// Tests lerListaUpdates, which turns the update service's text into a list of TUpdate records, and
// TUpdate::problemaArquivo, which returns empty text when Arquivo is accepted. lista_data and
// lista feed each response and compare the Descricao, Arquivo and Identificacao of every parsed
// entry, in order, with the expected lists. quartoCampo checks Complemento on its own.
// nomeDeArquivo_data and nomeDeArquivo put each candidate name in Arquivo and compare the verdict
// with the expected one.
class TestListaUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lista_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("descricoes");
        QTest::addColumn<QStringList>("arquivos");
        QTest::addColumn<QStringList>("primeiros");

        // Both entries end with "§", so both are listed. The fourth fields x and y are read but
        // not compared here.
        QTest::newRow("duas entradas de mesmo tamanho")
            << QStringLiteral("01;Atualização A;a.sh;x;§02;Atualização B;b.sh;y;§")
            << QStringList{"Atualização A", "Atualização B"} << QStringList{"a.sh", "b.sh"} << QStringList{"01", "02"};
        // A well-formed entry with no closing "§" yields an empty list, not a partial entry.
        QTest::newRow("sem § não lista nada") << QStringLiteral("01;Módulo;a.sh;x;") << QStringList() << QStringList()
                                              << QStringList();
        // "c.sh;;" has an empty fourth field that still ends with ";". "2;Outra;d.sh;" comes after
        // the last "§" and produces nothing.
        QTest::newRow("texto depois do último § é ignorado")
            << QStringLiteral("1;Correção do cálculo;c.sh;;§2;Outra;d.sh;")
            << QStringList{"Correção do cálculo"} << QStringList{"c.sh"} << QStringList{"1"};
        // "arquivo" has no closing ";", so Arquivo comes out empty while Descricao and
        // Identificacao still parse.
        QTest::newRow("terceiro campo sem ; fica vazio")
            << QStringLiteral("1;Sem nome;arquivo§") << QStringList{"Sem nome"} << QStringList{""} << QStringList{"1"};
        // "  7 " becomes "7". The "\r\n" before "8" does not reach the second entry's first field,
        // and the trailing "\r\n" is dropped like any text after the last "§".
        QTest::newRow("quebras de linha entre entradas: o primeiro campo aparado")
            << QStringLiteral("  7 ;Ação fiscal;e.sh;z;§\r\n8;Íntegra;f.sh;w;§\r\n")
            << QStringList{"Ação fiscal", "Íntegra"} << QStringList{"e.sh", "f.sh"} << QStringList{"7", "8"};
        QTest::newRow("lista vazia") << QString() << QStringList() << QStringList() << QStringList();
    }
    void lista()
    {
        QFETCH(QString, resposta);
        QFETCH(QStringList, descricoes);
        QFETCH(QStringList, arquivos);
        QFETCH(QStringList, primeiros);
        const QList<TUpdate> lidos = lerListaUpdates(resposta);
        // One list per field, so each QCOMPARE shows which field differs.
        QStringList d, a, p;
        for (const TUpdate &u : lidos) {
            d << u.Descricao;
            a << u.Arquivo;
            p << u.Identificacao;
        }
        QCOMPARE(d, descricoes);
        QCOMPARE(a, arquivos);
        QCOMPARE(p, primeiros);
    }

    void quartoCampo()
    {
        // "resto", after the fourth ";", does not end up in Complemento.
        const QList<TUpdate> lidos = lerListaUpdates(QStringLiteral("1;D;a.sh;quarto;resto§"));
        QCOMPARE(lidos.size(), 1);
        QCOMPARE(lidos[0].Complemento, QStringLiteral("quarto"));
    }

    void nomeDeArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("simples") << "instalar.sh" << true;
        QTest::newRow("com espaço e acento") << "instalação 2.sh" << true;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("sobe pastas") << "../../evil.sh" << false;
        QTest::newRow("subpasta") << "sub/x.sh" << false;
        QTest::newRow("caminho absoluto") << "/usr/bin/x" << false;
        // Refused even though "\" is an ordinary file-name character on Unix.
        QTest::newRow("barra invertida") << "..\\x.exe" << false;
        QTest::newRow("ponto") << "." << false;
        QTest::newRow("dois pontos") << ".." << false;
        QTest::newRow("quebra de linha") << "a\nb.sh" << false;
    }
    void nomeDeArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(bool, aceito);
        TUpdate u;
        u.Descricao = QStringLiteral("D");
        u.Arquivo = nome;
        // An empty result means the name is accepted; any text means it is refused.
        QCOMPARE(u.problemaArquivo().isEmpty(), aceito);
    }
};

QTEST_GUILESS_MAIN(TestListaUpdates)
#include "tst_listaupdates.moc"

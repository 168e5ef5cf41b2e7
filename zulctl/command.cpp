/*
 * Keeps the registry that static Registration objects fill, and prints the sorted command list. It
 * also dispatches a command line: global help and version are answered first, then the first word
 * selects a command. A "--help" or "-h" anywhere after the command name shows that command's help
 * instead of running it.
 */
#include "zulctl/command.h"

#include <algorithm>

namespace zulctl {

std::vector<Command> &commands()
{
    // A function-local static is built on first use, so Registration objects in other files can
    // push into it during static initialisation whatever the file order.
    static std::vector<Command> list;
    return list;
}

bool wantsHelp(const QStringList &args)
{
    // Looks at every argument, so "update --apply --help" prints help and runs nothing.
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

static void printUsage(QTextStream &s)
{
    s << "Uso: zulctl <comando> [argumentos]\n\n"
         "Linha de comando da suíte ZUL para trabalho em lote.\n"
         "O arquivo de configuração é $ZUL_SETTINGS ou ~/.config/KORV/ZUL.ini.\n\nComandos:\n";
    // The sort works on a copy, so the registry keeps its registration order.
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    for (const Command &c : list)
        s << "  " << c.name.leftJustified(12) << c.summary << '\n';
    s << "\nUse \"zulctl <comando> --help\" para os detalhes de um comando.\n";
}

int runCommandLine(const QStringList &args, Io &io)
{
    // An empty command line prints the usage to the error stream and returns Usage.
    if (args.isEmpty()) {
        printUsage(io.err);
        return Usage;
    }
    const QString &name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(io.out);
        return Ok;
    }
    if (name == QLatin1String("--version")) {
        io.out << "zulctl " << ZUL_VERSION_TEXT << '\n';
        return Ok;
    }
    // A linear search; if two commands shared a name, the first registered would win.
    for (const Command &c : commands()) {
        if (c.name == name) {
            const QStringList rest = args.mid(1);
            if (wantsHelp(rest)) {
                io.out << c.help;
                // Adds a final newline only when the help text lacks one.
                if (!c.help.endsWith(QLatin1Char('\n')))
                    io.out << '\n';
                return Ok;
            }
            return c.run(rest, io);
        }
    }
    io.err << "zulctl: comando desconhecido \"" << name << "\".\n\n";
    printUsage(io.err);
    return Usage;
}

} // namespace zulctl

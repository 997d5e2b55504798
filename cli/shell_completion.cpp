/*
 * Builds the completion scripts by filling the parser's command, option and speed lists into raw
 * shell templates. completionScript gathers the lists once in Words and hands them to the builder
 * for the shell asked for. Port names are not among them: the scripts carry a command that asks
 * for them while completing. The bash and zsh templates number their placeholders alike, the fish
 * one differently, so each arg call must keep the order of its own template.
 */
#include "cli/shell_completion.h"

#include "cli/command_line.h"
#include "core/baud_rates.h"

#include <QStringList>

namespace {

// The words the scripts offer, taken from the parser's own tables so a new
// command or option is completed without touching the scripts.
struct Words {
    QString commands = commandNames().join(QLatin1Char(' '));
    QString options = optionNames().join(QLatin1Char(' '));
    QString speeds;
    Words()
    {
        QStringList list;
        for (int rate : BaudRates)
            list << QString::number(rate);
        speeds = list.join(QLatin1Char(' '));
    }
};

// Pasted into each script's command substitution. cut keeps the text before the first tab, and
// dropping standard error keeps a failure message off the user's prompt.
const char *const PortList = "zeropoint-cli ports 2>/dev/null | cut -f1";

// The word before the cursor is looked at first, so an option's value is completed as such. The
// loop then finds the command, stepping over the listed options together with their values: in
// "zeropoint-cli --port X pose z" it jumps from index 1 to 3, finds pose and offers zero. The SH
// delimiter is needed because the script itself contains )" sequences.
QString bashScript(const Words &w)
{
    return QStringLiteral(R"SH(# bash completion for zeropoint-cli
_zeropoint_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --port) COMPREPLY=($(compgen -W "auto $(%1)" -- "$cur")); return ;;
        --baud) COMPREPLY=($(compgen -W "%2" -- "$cur")); return ;;
        --out) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --values) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "%3" -- "$cur")); return
    fi
    local i command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --port|--baud|--out|--values) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    case $command in
        '') COMPREPLY=($(compgen -W "%4" -- "$cur")) ;;
        write|diff) COMPREPLY=($(compgen -f -- "$cur")) ;;
        pose) COMPREPLY=($(compgen -W "zero basic off" -- "$cur")) ;;
        completion) COMPREPLY=($(compgen -W "bash zsh fish" -- "$cur")) ;;
        help) COMPREPLY=($(compgen -W "%4" -- "$cur")) ;;
    esac
}
complete -F _zeropoint_cli zeropoint-cli
)SH")
        .arg(QLatin1String(PortList), w.speeds, w.options, w.commands);
}

// zsh counts words from 1, so the program is words[1] and the search starts at 2, where bash
// starts at 1. The (f) flag splits the port list at line breaks. The #compdef line must stay the
// first of the script for zsh's autoloading.
QString zshScript(const Words &w)
{
    return QStringLiteral(R"SH(#compdef zeropoint-cli
# zsh completion for zeropoint-cli
_zeropoint_cli() {
    local -a commands options
    commands=(%4)
    options=(%3)
    case ${words[CURRENT-1]} in
        --port) compadd -- auto ${(f)"$(%1)"}; return ;;
        --baud) compadd -- %2; return ;;
        --out) _files; return ;;
        --values) return ;;
    esac
    if [[ ${words[CURRENT]} == -* ]]; then
        compadd -- $options; return
    fi
    local i command=
    for ((i = 2; i < CURRENT; i++)); do
        case ${words[i]} in
            --port|--baud|--out|--values) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done
    case $command in
        '') compadd -- $commands ;;
        write|diff) _files ;;
        pose) compadd -- zero basic off ;;
        completion) compadd -- bash zsh fish ;;
        help) compadd -- $commands ;;
    esac
}
compdef _zeropoint_cli zeropoint-cli
)SH")
        .arg(QLatin1String(PortList), w.speeds, w.options, w.commands);
}

// Here %3 is the commands, not the options, which the loop below adds one by one. The first rule
// turns file names off everywhere; -F brings them back for --out, write and diff.
QString fishScript(const Words &w)
{
    QString script = QStringLiteral(R"SH(# fish completion for zeropoint-cli
complete -c zeropoint-cli -f
complete -c zeropoint-cli -n __fish_use_subcommand -a '%3'
complete -c zeropoint-cli -l port -x -a 'auto (%1)'
complete -c zeropoint-cli -l baud -x -a '%2'
complete -c zeropoint-cli -l values -x
complete -c zeropoint-cli -l out -r -F
complete -c zeropoint-cli -n '__fish_seen_subcommand_from write diff' -F
complete -c zeropoint-cli -n '__fish_seen_subcommand_from pose' -a 'zero basic off'
complete -c zeropoint-cli -n '__fish_seen_subcommand_from completion' -a 'bash zsh fish'
complete -c zeropoint-cli -n '__fish_seen_subcommand_from help' -a '%3'
)SH")
                         .arg(QLatin1String(PortList), w.speeds, w.commands);
    // The switches; the options that take a value are above.
    for (const QString &name : optionNames()) {
        if (name == QLatin1String("--port") || name == QLatin1String("--baud") || name == QLatin1String("--values")
            || name == QLatin1String("--out"))
            continue;
        // fish wants names without dashes: --no-backup becomes "-l no-backup", -v becomes "-s v".
        script += name.startsWith(QLatin1String("--"))
                      ? QStringLiteral("complete -c zeropoint-cli -l %1\n").arg(name.mid(2))
                      : QStringLiteral("complete -c zeropoint-cli -s %1\n").arg(name.mid(1));
    }
    return script;
}

} // namespace

QString completionScript(const QString &shell)
{
    const Words words;
    if (shell == QLatin1String("zsh"))
        return zshScript(words);
    if (shell == QLatin1String("fish"))
        return fishScript(words);
    // Every name other than zsh and fish ends here, even an unknown or empty one, so a caller that
    // wants to refuse such names must check first.
    return bashScript(words);
}

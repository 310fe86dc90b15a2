# bash completion for quillon-cli

_quillon_cli()
{
    local cur prev
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"

    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "ports record replay generate help --help --version" -- "$cur"))
        return
    fi

    case "${COMP_WORDS[1]}" in
    record)
        case "$prev" in
        --port)
            COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" ports 2>/dev/null |
                sed -n 's/^COM\([0-9]*\).*/\1/p')" -- "$cur"))
            return ;;
        --power)
            COMPREPLY=($(compgen -W "0 1 2" -- "$cur"))
            return ;;
        --out)
            COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur"))
            return ;;
        --baud | --seconds | --samples | --max-rows)
            return ;;
        esac
        COMPREPLY=($(compgen -W "--port --baud --power --seconds --samples --max-rows --out --help" -- "$cur"))
        ;;
    replay)
        if [[ "$cur" == -* ]]; then
            COMPREPLY=($(compgen -W "--no-pause --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur"))
        fi
        ;;
    generate)
        COMPREPLY=($(compgen -f -X '!*.qxtk' -- "$cur") $(compgen -d -- "$cur"))
        ;;
    help)
        COMPREPLY=($(compgen -W "ports record replay generate" -- "$cur"))
        ;;
    esac
}
complete -o filenames -F _quillon_cli quillon-cli

# bash completion for quorvik1                             -*- shell-script -*-
#
# bash-completion loads this on demand from its completions folder; it needs
# nothing of bash-completion, so `source` works as well. Where no word is
# offered, bash completes file names (complete -o default), which is what
# every FILE, CSV and OUT argument wants.

_quorvik1() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "=" is a word of its own for bash: --format=js arrives as --format = js.
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'decode listen archive matrix convert upload help --help --version' -- "$cur")
    return
  fi

  local command=${COMP_WORDS[1]} options="" formats="" i
  # archive's commands are its next word: "archive export" is one command.
  if [[ $command == archive ]]; then
    if ((COMP_CWORD == 2)); then
      mapfile -t COMPREPLY < <(compgen -W 'add export stats --help' -- "$cur")
      compopt +o default 2>/dev/null
      return
    fi
    command="archive ${COMP_WORDS[2]}"
  fi
  for ((i = 2; i < COMP_CWORD; i++)); do
    # After "--" every word is a file name.
    [[ ${COMP_WORDS[i]} == -- ]] && return
  done
  case $command in
    decode)
      options='--format --clean-only --store --archive --help'
      formats='table csv json jsonl'
      ;;
    listen)
      options='--rate --tone --wpm --format --udp --from --device --list-devices --store --upload --archive --help'
      formats='text table csv json jsonl'
      ;;
    "archive add") options='--date --archive --help' ;;
    "archive export")
      options='--from --to --clean-only --out-of-limits --format --archive --help'
      formats='csv jsonl'
      ;;
    "archive stats") options='--archive --help' ;;
    matrix) options='--csv --help' ;;
    convert) options='--help' ;;
    upload) options='--archive --url --timeout --dry-run --include-suspect --retry-rejected --help' ;;
    *)
      # --help, --version and help take nothing after them.
      compopt +o default 2>/dev/null
      return
      ;;
  esac

  case $prev in
    --format)
      if [[ -n $formats ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
        compopt +o default 2>/dev/null
        return
      fi
      ;;
    --device)
      if [[ $command == listen ]]; then
        # The ids the listener itself lists, the first field of each line.
        mapfile -t COMPREPLY < <(compgen -W "default $("${COMP_WORDS[0]}" listen --list-devices 2>/dev/null | cut -f1)" -- "$cur")
        compopt +o default 2>/dev/null
        return
      fi
      ;;
    --rate | --tone | --wpm | --udp)
      # A number or an address: nothing to offer, and no file name either.
      if [[ $command == listen ]]; then
        compopt +o default 2>/dev/null
        return
      fi
      ;;
    --date | --from | --to)
      # A day or a time for archive, a sender's address for listen.
      if [[ $command == archive* || $command == listen ]]; then
        compopt +o default 2>/dev/null
        return
      fi
      ;;
    --url | --timeout)
      # An address or a number: nothing to offer.
      if [[ $command == upload ]]; then
        compopt +o default 2>/dev/null
        return
      fi
      ;;
    --archive)
      # The archive's file name.
      [[ $command == upload ]] && return
      ;;
  esac

  # Neither matrix nor archive export or stats nor upload takes a file.
  if [[ $cur == -* || $command == matrix || $command == "archive export" || $command == "archive stats" || $command == upload ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    compopt +o default 2>/dev/null
  fi
}
complete -o default -F _quorvik1 quorvik1

# shellcheck shell=bash
# Completion for addressbook in bash: its subcommands, their options and the values they take,
# and file names where a file goes (a folder for sync's second operand).

_addressbook() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]-}
  local before=${COMP_WORDS[COMP_CWORD - 2]-}
  COMPREPLY=()
  # "--format=c" comes as "--format" "=" "c" where bash breaks words at '='.
  if [ "$cur" = = ]; then
    before=$prev prev=$cur cur=
  fi
  if [ "$prev" = = ]; then prev=$before; fi

  # Where '=' breaks no word, the value is completed within the option's own word.
  if [[ $cur == --format=* ]]; then
    mapfile -t COMPREPLY < <(compgen -P --format= -W 'vcard csv' -- "${cur#--format=}")
    return 0
  fi

  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'export import sync' -- "$cur")
    fi
    return 0
  fi
  local subcommand=${COMP_WORDS[1]}
  local -a options
  case $subcommand in
    export) options=(--format -h --help --) ;;
    import) options=(--format --output --append --replace --exact --lossy -h --help --) ;;
    sync) options=(--allow-mass-removal --allow-mass-edit --book-wins -h --help --) ;;
    *) return 0 ;;  # an option of the program's own takes nothing after it
  esac

  case $prev in
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'vcard csv' -- "$cur")
      return 0
      ;;
    --output)
      [ "$subcommand" = import ] && _addressbook_files -f "$cur"
      return 0
      ;;
  esac

  # The operands before the word being completed, and whether "--" ended the options.
  local index word operands=0 options_done=
  for ((index = 2; index < COMP_CWORD; index++)); do
    word=${COMP_WORDS[index]}
    if [ -n "$options_done" ]; then
      ((operands++))
    elif [ "$word" = -- ]; then
      options_done=1
    elif [ "$word" = --format ] || [ "$word" = --output ]; then
      # Its value follows, as a word of its own or behind '='.
      ((index++))
      [ "${COMP_WORDS[index]-}" = = ] && ((index++))
    elif [ "$word" != - ] && [[ $word == -* ]]; then
      :
    else
      ((operands++))
    fi
  done

  if [ -z "$options_done" ] && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    return 0
  fi
  case $subcommand in
    export) ((operands == 0)) && _addressbook_files -f "$cur" ;;
    import) _addressbook_files -f "$cur" ;;
    sync)
      if ((operands == 0)); then
        _addressbook_files -f "$cur"
      elif ((operands == 1)); then
        _addressbook_files -d "$cur"
      fi
      ;;
  esac
  return 0
}

# File names (-f) or folders (-d) that begin with $2, shown and quoted as file names.
_addressbook_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen "$1" -- "$2")
}

complete -F _addressbook addressbook

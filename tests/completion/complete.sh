# Sourced by the completion tests: loads the completion of quorvik1 from the
# file named by $1 and completes command lines as bash would.

# shellcheck source=/dev/null
source "$1" || exit 1

# Outside a real completion compopt cannot run; this one notes whether the
# completion turned bash's fallback to file names off.
compopt() {
  [[ $* == "+o default" ]] && file_names_off=1
  return 0
}

# Prints what completing the last of WORDS offers, one word a line; or
# <files> when bash would complete file names, or <nothing>.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  file_names_off=0
  _quorvik1
  if ((${#COMPREPLY[@]})); then
    printf '%s\n' "${COMPREPLY[@]}"
  elif ((file_names_off)); then
    echo '<nothing>'
  else
    echo '<files>'
  fi
}

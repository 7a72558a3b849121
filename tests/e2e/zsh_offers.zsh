# zsh zsh_offers.zsh COMPLETION_DIR OFFERS_FILE LINE...
# Completes each LINE in an interactive zsh on a pseudo-terminal, as the completion key would,
# and writes every match it offers to OFFERS_FILE, one a line, each LINE's followed by a line
# holding "--end--". Ends with status 1 if a line's completion did not end in time.
zmodload zsh/zpty || exit 1
completion_dir=$1 offers=$2
shift 2
: >$offers
zpty -b shell zsh -f -i
zpty -w shell "OFFERS=${(q)offers}; fpath=(${(q)completion_dir} \$fpath); PS1='> '"
zpty -w shell 'autoload -Uz compinit && compinit -u -D'
# Each match added for the user to see goes to the file; the completion system's own calls
# that only gather matches (-O, -A, -D) go through untouched.
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a added
  builtin compadd -A added "$@"
  local result=$?
  (( $#added )) && print -rl -- $added >>$OFFERS
  return result
}'
zpty -w shell 'offer() { zle complete-word; print -r -- --end-- >>$OFFERS; zle kill-whole-line; }'
zpty -w shell 'zle -N offer && bindkey "^T" offer'
integer done_lines=0 tries
for line in "$@"; do
  zpty -w -n shell "$line"$'\x14'
  (( done_lines++ ))
  # Polled with a deadline: under load a completion takes what it takes, but not forever.
  for (( tries = 0; tries < 3000; tries++ )); do
    (( $(grep -c -x -- --end-- $offers) >= done_lines )) && break
    sleep 0.01
  done
  (( tries < 3000 )) || { zpty -d shell; exit 1 }
done
zpty -d shell

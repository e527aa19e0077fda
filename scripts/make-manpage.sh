#!/usr/bin/env bash
# Writes the manual page lexivo(1) from the program's own help texts, so that
# the page says what `--help` says. Usage: make-manpage.sh LEXIVO VERSION OUTPUT
set -euo pipefail
exe=$1
version=$2
out=$3

# Each help text as it is printed: roff escapes its backslashes and any line
# that would start with a control character.
help_section() {
  local title=$1
  shift
  printf '.SH %s\n.nf\n' "$title"
  "$exe" "$@" --help | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
  printf '.fi\n'
}

{
  printf '.TH LEXIVO 1 "" "Lexivo %s" "Команды пользователя"\n' "$version"
  printf '.SH ИМЯ\nlexivo \\- запись собрания произнесённых слов\n'
  help_section "ИСПОЛЬЗОВАНИЕ"
  help_section "LEXIVO TEXT" text
  help_section "LEXIVO EXPORT" export
  help_section "LEXIVO EXPORT DATASET" export dataset
  help_section "LEXIVO CHECK" check
  help_section "LEXIVO SPEAKER" speaker
} >"$out.tmp"
mv "$out.tmp" "$out"

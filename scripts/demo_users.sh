#!/usr/bin/env bash
# Gives a fresh build the users file its first login needs: an operator at
# level 1 (the level the demo Cluster grants work at), an administrator at
# level 2 and a developer at level 3, each with a password drawn here, and
# prints the three accounts once. The administration window keeps at least one
# developer and never raises anyone above the operator's own level, so without
# the developer no level in the file could ever be changed there.
# A users file that exists already is left exactly as it is.
#   demo_users.sh <users file>
set -euo pipefail

file=$1
[ -e "$file" ] && exit 0

# Letters and digits only: no "|", "/" or blank, which the file's lines use as
# separators, and nothing that is awkward to type into the login form.
random_password() {
  local pw=""
  while [ ${#pw} -lt 16 ]; do
    pw+=$(head -c 64 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
  done
  printf '%s' "${pw:0:16}"
}

operator_login=Demo
admin_login=Admin
developer_login=Developer
operator_password=$(random_password)
admin_password=$(random_password)
developer_password=$(random_password)

# The passwords stay in plain text until the administration window first saves
# the file (it stores them hashed), so only the owner may read it meanwhile.
# UTF-8 with a byte-order mark, CR LF after every line, as the client reads and
# writes it; noclobber keeps a file that appeared meanwhile.
umask 077
(
  set -o noclobber
  printf '\xef\xbb\xbf%s\r\n%s\r\n%s\r\n' \
    "$operator_login|$operator_password/1" "$admin_login|$admin_password/2" \
    "$developer_login|$developer_password/3" >"$file"
)

cat <<MSG

$file did not exist, so three accounts were made for the demo:
  operator (level 1):       login $operator_login       password $operator_password
  administrator (level 2):  login $admin_login      password $admin_password
  developer (level 3):      login $developer_login  password $developer_password
They are shown only this once. Change them in the administration window
(log in as $admin_login or $developer_login, then the start window's bottom right
button); $developer_login is also the one login that opens the settings.

MSG

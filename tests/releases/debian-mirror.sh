#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the URL of the Debian archive this machine installs its own release from, as its apt
# sources name it (deb822 .sources files, then one-line .list files): the chroots of the other
# releases come from the same archive, whatever mirror or proxy the machine is set up with.
set -euo pipefail
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "$0: /etc/os-release names no release" >&2; exit 1; }

shopt -s nullglob
mirror=$(awk -v codename="$codename" '
    # One paragraph per source; a field may go on over indented lines, which these fields do not.
    function finish() {
        if (!found && types ~ /(^| )deb( |$)/ && enabled != "no" &&
                (" " suites " ") ~ (" " codename " ")) {
            split(uris, list, " ")
            print list[1]
            found = 1
        }
        types = uris = suites = enabled = ""
    }
    FNR == 1 || /^[ \t]*$/ { finish() }
    /^[ \t]*$/ { next }
    /^#/ { next }
    tolower($1) == "types:" { sub(/^[^:]*:[ \t]*/, ""); types = $0 }
    tolower($1) == "uris:" { sub(/^[^:]*:[ \t]*/, ""); uris = $0 }
    tolower($1) == "suites:" { sub(/^[^:]*:[ \t]*/, ""); suites = $0 }
    tolower($1) == "enabled:" { sub(/^[^:]*:[ \t]*/, ""); enabled = tolower($0) }
    END { finish() }
' /dev/null /etc/apt/sources.list.d/*.sources)
if [ -z "$mirror" ]; then
    # deb [options] URI suite components
    mirror=$(sed -e 's/#.*//' -e 's/\[[^]]*\]//' /dev/null /etc/apt/sources.list \
                 /etc/apt/sources.list.d/*.list |
             awk -v codename="$codename" '$1 == "deb" && $3 == codename { print $2; exit }')
fi
[ -n "$mirror" ] || { echo "$0: no apt source serves $codename" >&2; exit 1; }
echo "${mirror%/}"

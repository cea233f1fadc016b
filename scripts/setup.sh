#!/usr/bin/env bash
# Installs what the build and the tests need and is not there yet: Debian packages with apt-get,
# then the web packages with npm ci (only when package-lock.json changed since the last install).
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || wanted+=("$pkg")
done < scripts/apt-packages.txt

if ((${#wanted[@]})); then
    echo "setup: installing ${wanted[*]}"
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    # Node may come from elsewhere on a developer machine; keep the one that is there.
    if command -v node >/dev/null; then
        filtered=()
        for p in "${wanted[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
        wanted=("${filtered[@]}")
    fi
    if ((${#wanted[@]})); then
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
    fi
fi

stamp=node_modules/.quillmere-lock-stamp
if [[ ! -f "$stamp" ]] || ! cmp -s package-lock.json "$stamp"; then
    echo "setup: npm ci"
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json "$stamp"
fi

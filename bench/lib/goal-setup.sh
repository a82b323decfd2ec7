# Sourced by the goal scripts of bench/ and compare-runs: builds, makes a work folder with the rules, and gives
# the helpers below. Each script times its commands in alternating rounds, so that all see the
# same state of the machine, and prints medians and their ratio. PROGRAMS names another build
# folder whose orvantis and orvantis-cli are timed (an earlier build, say); the book generator
# is always this tree's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build build >/dev/null
programs=$(realpath "${PROGRAMS:-build}")
export programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/account" "$work/home"
printf '[Sales moves]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\nEMAILADDR=%%USER%%sales.newdomain.example\n' \
    >"$work/home/ORVANTIS.SRI"
rounds=${ROUNDS:-5}

# generate_book's arguments after the file: writes $work/book.vcf and sets size (bytes).
generate() {
    build/bench/generate_book "$work/book.vcf" "$@" >/dev/null
    size=$(stat -c %s "$work/book.vcf")
}

# The account as before any run: the book alone, its disk writes settled.
fresh_account() {
    rm -rf "$work/account" "$work/copy.vcf"
    mkdir -p "$work/account"
    cp "$work/book.vcf" "$work/account/Large.vcf"
    sync
}

# timed LABEL FUNCTION: runs one of the commands below on a fresh account, noting
# "LABEL seconds peak-KiB" (time's own seconds have two decimals, too few for small books).
timed() {
    fresh_account
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/peak" bash -c "$2" >"$work/out" 2>&1 ||
        { cat "$work/out"; exit 1; }
    end=$(date +%s%N)
    echo "$1 $(((end - start) / 1000))e-6 $(cat "$work/peak")" >>"$work/times"
}

# The commands the goals compare; the last command of each replaces the shell.
export work
run_with() {  # PROGRAM: a whole run of that orvantis-cli
    exec env ORVANTIS_HOME="$work/home" "$1" run --account "$work/account"
}
cli_run() { run_with "$programs/src/cli/orvantis-cli"; }
window_run() {
    exec env ORVANTIS_HOME="$work/home" ORVANTIS_SERVICE="local:$work/account" \
        QT_QPA_PLATFORM=offscreen "$programs/src/shell/orvantis" /AUTO
}
sed_run() {
    exec sed -i 's/@sales\.olddomain\.example/@sales.newdomain.example/g' "$work/account/Large.vcf"
}
copy_and_sync() {
    cp "$work/book.vcf" "$work/copy.vcf" && exec sync "$work/copy.vcf"
}
export -f run_with cli_run window_run sed_run copy_and_sync

# median LABEL: the median seconds of LABEL's rounds; peak LABEL: its largest peak, in bytes.
median() {
    awk -v label="$1" '$1 == label { v[++n] = $2 } END {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        printf "%.3f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }' "$work/times"
}
peak() {
    awk -v label="$1" '$1 == label && $3 > m { m = $3 } END { printf "%d", m * 1024 }' "$work/times"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

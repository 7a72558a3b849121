#!/usr/bin/env bash
# Export and import figures: time and peak resident memory for 100 contacts and for a 100 MB
# vCard file made here, beside reading the same file with cat as the floor of any reader.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-contacts-bench.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"

# One run's wall time in milliseconds and peak memory in KB: "ms KB".
measure() {
  /usr/bin/time -f '%e %M' -o figures "$@" >/dev/null 2>&1 || true
  # A status other than 0 adds a line before the figures.
  tail -n 1 figures | awk '{ printf "%.0f ms, %d KB", $1 * 1000, $2 }'
}

# The mean of many runs of a short command, in microseconds.
mean_us() {
  local runs=$1 start end
  shift
  start=$(date +%s%N)
  for ((run = 0; run < runs; run++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

for ((row = 1; row <= 100; row++)); do
  printf 'Person %03d\t%d Hill Street, Springfield\t555%04d\r\n' "$row" "$row" "$row"
done >book.txt
"$binary" export book.txt >hundred.vcf
"$binary" export --format csv book.txt >hundred.csv

echo "100 contacts (mean of 200 runs, the whole process):"
echo "  export vcard  $(mean_us 200 "$binary" export book.txt) us, peak $(measure "$binary" export book.txt | cut -d, -f2)"
echo "  export csv    $(mean_us 200 "$binary" export --format csv book.txt) us"
echo "  import vcard  $(mean_us 200 "$binary" import hundred.vcf) us, peak $(measure "$binary" import hundred.vcf | cut -d, -f2)"
echo "  import csv    $(mean_us 200 "$binary" import hundred.csv) us"
echo "  cat (floor)   $(mean_us 200 cat hundred.vcf) us"

# 100 MB of cards and of rows: the 100 repeated until the file reaches 100 MB.
grow() {
  local piece=$1 file=$2
  for ((copy = 0; copy < 64; copy++)); do cat "$piece"; done >chunk
  : >"$file"
  while [ "$(stat -c %s "$file")" -lt $((100 * 1024 * 1024)) ]; do cat chunk >>"$file"; done
}
grow hundred.vcf big.vcf
tail -n +2 hundred.csv >rows.csv
grow rows.csv big.csv.rows
{ echo 'name,address,phone'; cat big.csv.rows; } >big.csv
contacts_vcf=$(grep -c '^BEGIN:VCARD' big.vcf)
contacts_csv=$(($(wc -l <big.csv) - 1))
for file in big.vcf big.csv; do
  contacts=$contacts_vcf
  [ "$file" = big.csv ] && contacts=$contacts_csv
  echo "$file: $(($(stat -c %s $file) / 1024 / 1024)) MB, $contacts contacts (the first 100 stored, each other one reported):"
  echo "  import        $(measure "$binary" import $file --output out.txt)"
  echo "  cat (floor)   $(measure cat $file)"
done

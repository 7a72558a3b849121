#!/usr/bin/env bash
# Export and import figures: wall time and peak resident memory (/usr/bin/time -v) of the
# whole process for 100 contacts and for 100 MB files made here, each beside cat reading the
# same file in the same run, the floor of any reader.
#   bench/contacts_bench.sh PROGRAM [--quick]
# --quick takes 3 runs and 5 MB files instead of 200 runs and 100 MB, to see that it runs.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=200
big_mb=100
if [ "${2:-}" = --quick ]; then
  runs=3
  big_mb=5
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-contacts-bench.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"

# One run's wall time and peak memory: "1234 ms, 5678 KB". Standard output and error are
# dropped: an import of a 100 MB file reports each contact behind the 100th.
measure() {
  /usr/bin/time -v -o figures "$@" >/dev/null 2>&1 || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, part, ":"); seconds = part[n] + 60 * part[n - 1] }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.0f ms, %d KB", seconds * 1000, kb }' figures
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
# The same 100 in the shape of Google's CSV export: 44 columns, numbered phones and addresses.
{
  printf '%s' 'Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,'
  printf '%s' 'Additional Name Yomi,Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,'
  printf '%s' 'Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,'
  printf '%s' 'Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,'
  printf '%s' 'Language,Photo,Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,'
  printf '%s' 'Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Type,'
  printf '%s' 'Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,'
  printf '%s\r\n' 'Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address'
  for ((row = 1; row <= 100; row++)); do
    printf 'Person %03d,Person,,%03d,,,,,,,,,,,,,,,,,,,,,,,,,* myContacts,* Home,p%d@example.com,' \
      "$row" "$row" "$row"
    printf 'Mobile,555%04d,Home,556%04d,Home,"%d Hill Street\nSpringfield",%d Hill Street,' \
      "$row" "$row" "$row" "$row"
    printf 'Springfield,,,,,\r\n'
  done
} >google.csv

echo "100 contacts (mean of $runs runs, the whole process; peak of one run):"
echo "  export vcard  $(mean_us "$runs" "$binary" export book.txt) us, peak $(measure "$binary" export book.txt | cut -d, -f2)"
echo "  export csv    $(mean_us "$runs" "$binary" export --format csv book.txt) us"
echo "  import vcard  $(mean_us "$runs" "$binary" import hundred.vcf) us, peak $(measure "$binary" import hundred.vcf | cut -d, -f2)"
echo "  import csv    $(mean_us "$runs" "$binary" import hundred.csv) us, peak $(measure "$binary" import hundred.csv | cut -d, -f2)"
echo "  import Google $(mean_us "$runs" "$binary" import google.csv) us, peak $(measure "$binary" import google.csv | cut -d, -f2)"
echo "  cat (floor)   $(mean_us "$runs" cat hundred.vcf) us, peak $(measure cat hundred.vcf | cut -d, -f2)"

# big_mb of cards and of rows: the 100 repeated until the file reaches that size.
grow() {
  local piece=$1 file=$2
  for ((copy = 0; copy < 64; copy++)); do cat "$piece"; done >chunk
  : >"$file"
  while [ "$(stat -c %s "$file")" -lt $((big_mb * 1024 * 1024)) ]; do cat chunk >>"$file"; done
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
  echo "  import        $(measure "$binary" import $file --output out.txt --replace)"
  echo "  cat (floor)   $(measure cat $file)"
done

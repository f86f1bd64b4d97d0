#!/usr/bin/env bash
# Prints "seconds S": the time MD5 alone takes over BYTES bytes at the rate that
# `openssl speed -evp md5` measures for blocks of 256 KiB, the limit of hashing one file.
# Usage: bash bench/md5_limit.sh BYTES [SECONDS]   (SECONDS: how long openssl measures, default 2)
set -euo pipefail
bytes=$1
rate=$(openssl speed -evp md5 -bytes 262144 -seconds "${2:-2}" 2>/dev/null |
  awk '$1 == "md5" { sub("k$", "", $2); print $2 * 1000 }')
[ -n "$rate" ] || {
  echo "md5_limit: no rate from openssl speed" >&2
  exit 1
}
python3 -c "print(f'seconds {$bytes / $rate:.6f}'); print(f'bytes_per_second {$rate:.0f}')"

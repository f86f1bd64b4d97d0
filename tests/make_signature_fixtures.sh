#!/bin/bash
# Makes the signed PE files that the signature tests read, in folder $1, from the unsigned images
# in folder $2: a root made for the test, a code-signing certificate under it (its name in
# Chinese) and a timestamping one; signed copies by osslsigncode; and the signed EFI images of
# two Debian packages, downloaded (not installed) and cached in folder $3, with what
# osslsigncode and openssl say of them ($3 "-": none). A part that cannot be made is left out and named in
# $1/skipped, which the tests read to skip what it needs with that reason.
set -u
out=$1 images=$(realpath "$2") cache=$3
rm -rf "$out"
mkdir -p "$out"
if [ "$cache" != - ]; then
  mkdir -p "$cache"
  cache=$(realpath "$cache")
fi
cd "$out" || exit 1
skip() { echo "$*" >>skipped; }

if ! command -v osslsigncode >/dev/null || ! command -v openssl >/dev/null; then
  skip "all: osslsigncode or openssl is not installed"
  exit 0
fi

ca() { openssl "$@" 2>/dev/null; }
ca req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 3650 \
  -subj "/CN=Sumwarden Test Root" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign"
ca req -x509 -newkey rsa:2048 -nodes -keyout other-root.key -out other-root.pem -days 3650 \
  -subj "/CN=Another Root" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign"
issue() {  # name subject extended-key-usage
  ca req -utf8 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' \
    "$3" >"$1.ext"
  ca x509 -req -in "$1.csr" -CA root.pem -CAkey root.key -CAcreateserial -out "$1.pem" \
    -days 3650 -extfile "$1.ext"
}
issue signer "/O=Sumwarden 测试/CN=测试签名者" codeSigning
issue tsa "/CN=Sumwarden Test TSA" critical,timeStamping
cat signer.pem root.pem >signer-chain.pem

sign() {  # out in options...
  local o=$1 i=$2
  shift 2
  osslsigncode sign -certs signer-chain.pem -key signer.key "$@" -in "$i" -out "$o" >/dev/null
}
base=$images/pe32_chinese.exe
cp "$base" unsigned.exe
sign sha256.exe "$base" -h sha256
sign sha1.exe "$images/pe32plus_fixed_only.exe" -h sha1
sign sha384.exe "$base" -h sha384
sign nested.exe sha256.exe -nest -h sha1
for made in sha256.exe sha1.exe sha384.exe nested.exe; do
  [ -f $made ] || { echo "osslsigncode could not make $made" >&2; exit 1; }
done
# 1700000000: 2023-11-14 22:13:20 UTC.
if sign timestamped.exe "$base" -h sha256 -TSA-certs tsa.pem -TSA-key tsa.key \
  -TSA-time 1700000000 2>/dev/null; then
  :
else
  skip "timestamped: this osslsigncode cannot timestamp offline (-TSA-certs, from 2.6)"
fi

# One byte changed inside the signed range (in the image's first section), and one in the
# checksum field, which the digest leaves out.
lfanew=$(od -An -tu4 -j60 -N4 sha256.exe | tr -d ' ')
cp sha256.exe changed-inside.exe
printf '\x5a' | dd of=changed-inside.exe bs=1 seek=512 conv=notrunc status=none
cp sha256.exe changed-checksum.exe
printf '\x5a' | dd of=changed-checksum.exe bs=1 seek=$((lfanew + 24 + 64)) conv=notrunc status=none
[ "$(cmp changed-inside.exe sha256.exe | wc -l)" = 1 ] || skip "changed-inside: the byte was not changed"

# Real files signed by others.
if [ "$cache" = - ]; then
  skip "debian: not asked for"
  exit 0
fi
if ! ls "$cache"/shim-signed_*.deb "$cache"/grub-efi-amd64-signed_*.deb >/dev/null 2>&1; then
  (cd "$cache" && timeout 120 apt-get download shim-signed grub-efi-amd64-signed >/dev/null 2>&1)
fi
if ls "$cache"/shim-signed_*.deb "$cache"/grub-efi-amd64-signed_*.deb >/dev/null 2>&1; then
  rm -rf "$cache/x"
  for deb in "$cache"/shim-signed_*.deb "$cache"/grub-efi-amd64-signed_*.deb; do
    dpkg -x "$deb" "$cache/x"
  done
  cp "$cache/x/usr/lib/shim/shimx64.efi.signed" shim.efi
  cp "$cache/x/usr/lib/grub/x86_64-efi-signed/grubx64.efi.signed" grub.efi
  # What osslsigncode reports of grub: the signer's subject and its signing time.
  osslsigncode verify -in grub.efi >grub.verify 2>&1
  sed -n 's|.*Subject: .*/CN=\(.*\)$|\1|p' grub.verify | head -1 >grub.signer
  sed -n 's|.*Signing time: \(.*\)$|\1|p' grub.verify | head -1 >grub.time
  # osslsigncode reads one certificate entry only; shim has two. Each entry's certificates, as
  # openssl lists them, name its signer among them.
  table=$(od -An -tu4 -j$(($(od -An -tu4 -j60 -N4 shim.efi) + 24 + 112 + 32)) -N8 shim.efi)
  read -r offset size <<<"$table"
  at=0 n=0
  while [ $((at + 8)) -le "$size" ]; do
    length=$(od -An -tu4 -j$((offset + at)) -N4 shim.efi | tr -d ' ')
    dd if=shim.efi of=shim$n.der bs=1 skip=$((offset + at + 8)) count=$((length - 8)) status=none
    openssl pkcs7 -inform DER -in shim$n.der -print_certs -noout 2>/dev/null |
      sed -n 's|^subject=.*CN *= *\(.*\)$|\1|p' >shim$n.subjects
    at=$(((at + length + 7) / 8 * 8)) n=$((n + 1))
  done
  echo $n >shim.entries
else
  skip "debian: apt-get download shim-signed grub-efi-amd64-signed failed (no network?)"
fi
exit 0

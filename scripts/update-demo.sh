#!/usr/bin/env bash
# Prepares a try-out of the live update against the authority double:
#   scripts/update-demo.sh [build-dir] [folder]      (defaults: build, a new temporary folder)
# Makes a throw-away signing key (in a temporary GNUPGHOME), two small signed update scripts, an
# unsigned one and the update list in FOLDER, and installs the key's public keyring beside the
# programs (BUILD/bin/atualizacoes.gpg), as an installation would ship the authority's. Then:
#   BUILD/bin/authority_double --updates FOLDER --settings ~/.config/KORV/ZUL.ini &
#   BUILD/bin/zulctl update --list ; BUILD/bin/zulctl update --apply 1 2
# Remove BUILD/bin/atualizacoes.gpg afterwards: it trusts the throw-away key.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
folder=${2:-$(mktemp -d /tmp/zul-atualizacao-XXXXXX)}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

for tool in gpg gpgv; do
  command -v "$tool" >/dev/null || { echo "update-demo.sh: falta o programa $tool (make deps)" >&2; exit 1; }
done

export GNUPGHOME=$(mktemp -d /tmp/zulgpg-XXXXXX)
chmod 700 "$GNUPGHOME"
trap 'gpgconf --kill gpg-agent 2>/dev/null || true; rm -rf "$GNUPGHOME"' EXIT
gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
    --quick-gen-key "Autoridade de Teste <atualizacao@example.invalid>" ed25519 sign never

cat > "$folder/tabelas.sh" <<'SH'
#!/bin/sh
echo "Atualizando as tabelas de referência..."
sleep 2
date > "$HOME/zul-tabelas-atualizadas.txt"
echo "Tabelas atualizadas."
SH
cat > "$folder/leia-me.sh" <<'SH'
#!/bin/sh
echo "Notas da versão: correções no cálculo do ICMS."
SH
cat > "$folder/sem-assinatura.sh" <<'SH'
#!/bin/sh
echo "Este arquivo não deveria ser executado." > "$HOME/zul-nao-assinado.txt"
SH
for f in tabelas.sh leia-me.sh; do
  gpg --batch --quiet --yes --detach-sign --output "$folder/$f.sig" "$folder/$f"
done
printf '%s' "1;Tabelas de referência de 2009;tabelas.sh;;§2;Notas da versão 2.1.1 (correção do cálculo);leia-me.sh;;§3;Arquivo sem assinatura;sem-assinatura.sh;;§" \
  > "$folder/lista.txt"
gpg --batch --quiet --export > "$build/bin/atualizacoes.gpg"

echo "pasta das atualizações: $folder"
echo "chaveiro instalado: $build/bin/atualizacoes.gpg"
echo "agora: $build/bin/authority_double --updates $folder --settings \${ZUL_SETTINGS:-\$HOME/.config/KORV/ZUL.ini} &"

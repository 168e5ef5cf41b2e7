#!/usr/bin/env bash
# Makes the README's screenshots from the real programs under a virtual X server:
#   scripts/screenshots.sh [build-dir]        (default: build)
# A throw-away installation with three taxpayers and two declarations is made first; the
# launcher ZUL is started, ZUL_Mod comes up below its bar, ZIV is brought up with the bar's
# button, and the screens are opened with the keyboard; the list is resized by hand, and the
# validation report's "Salvar PDF" shows Qt's file dialog in Portuguese. The images go to
# docs/screenshots/.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
out="$repo/docs/screenshots"

if [ "${ZUL_SCREENSHOTS_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "screenshots.sh: falta o programa $tool (make deps)" >&2; exit 1; }
  done
  export ZUL_SCREENSHOTS_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi

work=$(mktemp -d)
zul_pid=
double_pid=
keyring="$build/bin/atualizacoes.gpg"
cleanup() {
  if [ -n "$zul_pid" ] && kill -0 "$zul_pid" 2>/dev/null; then kill "$zul_pid" 2>/dev/null || true; fi
  if [ -n "$double_pid" ] && kill -0 "$double_pid" 2>/dev/null; then kill "$double_pid" 2>/dev/null || true; fi
  # The live update's pages are shot with a throw-away key; an installed keyring comes back.
  if [ -f "$work/keyring.saved" ]; then mv -f "$work/keyring.saved" "$keyring"; else rm -f "$keyring"; fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" ZUL_SETTINGS="$work/ZUL.ini" XDG_RUNTIME_DIR="$work/run" ZUL_DATA_DIR="$repo/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$out"
chmod 700 "$XDG_RUNTIME_DIR"

"$build/bin/zulctl" init >/dev/null
python3 - "$HOME/.local/share/KORV/ZUL/dados/zul.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
taxpayers = [("281234567", "Armazém Boa Vista Ltda", 2, 1), ("283456789", "Mercearia Sol Nascente", 1, 1),
             ("285551112", "Padaria Pão Dourado ME", 1, 2)]
for ie, nome, forma, regime in taxpayers:
    db.execute("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_Tipo, Con_FormaEntrega, Con_RegICMS) "
               "VALUES (?, ?, 'IE', ?, ?)", (ie, nome, forma, regime))
# A taxpayer registered in another state's numbering: the register offers it all four pages.
db.execute("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_NomePropr, Con_Tipo, Con_Logradouro, "
           "Con_Numero, Con_Bairro, Con_CEP, Con_DDDFone, Con_Fone, Con_LogradouroEstab, Con_NumeroEstab, "
           "Con_FormaEntrega, Con_RegICMS, Con_EscritaFiscal, Con_OutraEmpresa) "
           "VALUES ('290000001', 'Cooperativa Vale Verde', 'Vale Verde', 'IE', 'das Palmeiras', '120', "
           "'Centro', '78990000', '65', '33221100', 'da Estação', '45', 1, 1, 'S', 'N')")
for ie, ano, mi, mf, tipo, gerada in [("281234567", "2004", "01", "12", 1, "G"),
                                     ("281234567", "2005", "01", "12", 1, "N"),
                                     ("281234567", "2005", "01", "12", 3, "?")]:
    db.execute("INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, "
               "Ziv_Gerada, Ziv_TipoZivSubstituta) VALUES (?, ?, ?, ?, ?, ?, ?)",
               (ie, ano, mi, mf, tipo, gerada, 1 if tipo == 3 else None))
db.commit()
PY


# Waits for a window whose title is exactly $1 and prints its id.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "screenshots.sh: a janela \"$1\" não apareceu" >&2
  return 1
}
# Types keys into a window (there is no window manager to give it the focus).
keys() {
  local id=$1; shift
  xdotool windowfocus --sync "$id" key --clearmodifiers "$@"
  sleep 0.7
}
shot() {
  sleep 0.5
  import -window root "$out/$1"
  echo "docs/screenshots/$1"
}

# The authority double serves two signed updates and an unsigned one for the live update.
if [ -f "$keyring" ]; then cp -p "$keyring" "$work/keyring.saved"; fi
"$repo/scripts/update-demo.sh" "$build" "$work/upd" >/dev/null
"$build/bin/authority_double" --quiet --updates "$work/upd" --settings "$ZUL_SETTINGS" \
  --contribuinte "12345678901;;ARMAZEM BOA VISTA LTDA" >/dev/null &
double_pid=$!
for _ in $(seq 50); do grep -q LiveUpdate "$ZUL_SETTINGS" 2>/dev/null && break; sleep 0.1; done
# The validated declaration becomes a file and receipt in the delivery queue, for the delivery
# screen to send to the double.
"$build/bin/zulctl" generate >/dev/null

"$build/bin/ZUL" &
zul_pid=$!
# The shell comes up first; ZIV is the bar's second module button.
shell=$(window "ZUL - Tavolaria")
shot zul-mod.png

# The taxpayer register: the list, then one taxpayer's four pages.
keys "$shell" alt+c
keys "$shell" t
keys "$shell" c
cad=$(window "Cadastro de Contribuinte")
shot cadastro-lista.png
xdotool type --delay 50 Coop
keys "$cad" alt+t
shot contribuinte-correspondencia.png
# The other pages by a click on their tabs (the register is laid out the same on every run).
eval "$(xdotool getwindowgeometry --shell "$cad")"
for page in 398:estabelecimento 628:especificacoes 738:responsaveis; do
  xdotool mousemove $((X + ${page%%:*})) $((Y + 242)) click 1
  shot "contribuinte-${page#*:}.png"
done
keys "$cad" alt+r

# Rotina › Atualização "ao vivo": the three pages of the wizard.
keys "$shell" alt+r
keys "$shell" a
wizard=$(window 'Atualização "ao vivo"')
shot atualizacao-inicio.png
keys "$wizard" alt+v
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wizard")"
for row in 0 1 2; do
  xdotool mousemove $((X + 20)) $((Y + 36 + row * 14)) click 1
  sleep 0.3
done
shot atualizacao-verificando.png
keys "$wizard" alt+b
question=$(window "ZUL - Tavolaria" | head -1)
sleep 1
shot atualizacao-plano.png
keys "$question" alt+s
sleep 4
shot atualizacao-baixando.png
keys "$wizard" alt+c
# Rotina > Entrega de Formulários: tick the generated file, send it with its receipt.
keys "$shell" alt+r e
entrega=$(window "Entrega de Formulários Eletrônicos")
shot entrega-pendentes.png
keys "$entrega" space
keys "$entrega" alt+e
keys "$(window "Confirmação")" alt+s
keys "$(window "Informação")" Return
preview=$(window "Protocolos de Entrega")
sleep 1
shot entrega-protocolo.png
keys "$preview" Escape
# The sent tab (a click on it), its row ticked: protocol and reception time; then Enter asks for
# the processing result.
eval "$(xdotool getwindowgeometry --shell "$entrega")"
xdotool mousemove $((X + 383)) $((Y + 93)) click 1
sleep 0.5
xdotool mousemove $((X + 300)) $((Y + 134)) click 1
keys "$entrega" space
# "Resultado Processamento" asks the results service for the ticked row.
xdotool mousemove $((X + 453)) $((Y + 537)) click 1
sleep 2
xdotool mousemove $((X + 300)) $((Y + 134)) click 1
sleep 0.5
shot entrega-enviados.png
keys "$entrega" Return
resultado=$(window "Resultado do Processamento")
shot resultado-dialogo.png
keys "$resultado" alt+v
sleep 2
shot resultado-relatorio.png
# The report's preview has the dialog's title and is the newest window of that name.
keys "$(window "Resultado do Processamento")" Escape
keys "$resultado" alt+r
keys "$entrega" alt+r
bar=$(window "ZUL")
xdotool mousemove --window "$bar" 190 20 click 1
main=$(window "ZIV - Zivaldo de ICMS")
shot zul-e-ziv.png

keys "$main" alt+c
keys "$main" z
list=$(window "Seleção Para Acesso à ZIV")
shot ziv-lista.png

# The list as the user leaves it: resized, it keeps that size the next time it opens.
xdotool windowsize --sync "$list" 1100 700
sleep 0.5
shot ziv-lista-redimensionada.png

keys "$list" alt+m
header=$(window "Movimentação de ZIV")
shot ziv-identificacao.png
# The section tabs of the declaration: the first one, "Operações de Entrada".
eval "$(xdotool getwindowgeometry --shell "$header")"
xdotool mousemove $((X + 180)) $((Y + 40)) click 1
sleep 0.7
shot ziv-movimento-entradas.png
keys "$header" alt+r

# The second taxpayer (monthly): a new declaration starts with its registration.
eval "$(xdotool getwindowgeometry --shell "$list")"
xdotool mousemove $((X + 280)) $((Y + 162)) click 1
sleep 0.5
keys "$list" alt+n
header=$(window "Movimentação de ZIV")
xdotool type --delay 50 2834
shot ziv-nova.png
# What was typed is not saved: Escape asks before dropping it, and "Sim" drops it.
keys "$header" Escape
question=$(window "Confirmação")
keys "$question" alt+s
keys "$list" alt+r

# The validation report of the pending declaration, kept as a PDF: Qt's own file dialog.
keys "$main" alt+r
keys "$main" v
selection=$(window "Seleção de ZIVs para Validação")
keys "$selection" alt+t
keys "$selection" alt+v
report=$(window "Validar ZIV")
sleep 2
keys "$report" alt+p
files=$(window "Salvar PDF")
shot dialogo-arquivo.png
keys "$files" Escape
keys "$report" alt+r
keys "$selection" alt+r

# Closing the bar ends the modules too (command 13).
xdotool mousemove --window "$bar" 1230 20 click 1
for _ in $(seq 100); do kill -0 "$zul_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$zul_pid" 2>/dev/null; then echo "screenshots.sh: o ZUL não terminou" >&2; exit 1; fi
zul_pid=

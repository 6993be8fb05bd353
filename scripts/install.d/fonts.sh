#!/usr/bin/env bash
# Fetches the editor's two fonts into .cache/fonts (kept across clean builds, ignored by git),
# where the build embeds them from:
#   Montserrat-SemiBold.ttf  Montserrat weight 600 from the npm package @fontsource/montserrat:
#                            every weight-600 WOFF subset it ships (latin, latin-ext, cyrillic,
#                            cyrillic-ext, vietnamese) merged into one TrueType file with fontTools
#                            (Debian's python3-fonttools), so names in any of them draw
#   OpenSans-Bold.ttf        Open Sans Bold from Debian's fonts-open-sans (the successor of
#                            Droid Sans by the same designer)
# Runs as root on a Debian machine; does nothing when both files are already there.
# QUELLARY_FONT_DIR overrides the destination (the build takes the same variable at configure).
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
font_dir="${QUELLARY_FONT_DIR:-$repo_root/.cache/fonts}"
montserrat_version="5.3.0"
# A new stamp rebuilds the fonts on machines that hold an older build of them.
stamp="montserrat ${montserrat_version} all 600 subsets"

if [[ -f "$font_dir/Montserrat-SemiBold.ttf" && -f "$font_dir/OpenSans-Bold.ttf" \
      && "$(cat "$font_dir/.stamp" 2>/dev/null)" == "$stamp" ]]; then
    echo "fonts: up to date in $font_dir"
    exit 0
fi

apt_packages=()
dpkg -s fonts-open-sans >/dev/null 2>&1 || apt_packages+=(fonts-open-sans)
dpkg -s python3-fonttools >/dev/null 2>&1 || apt_packages+=(python3-fonttools)
# Debian's npm does not install over a Node.js that came with the machine: add it only where none exists.
command -v npm >/dev/null 2>&1 || apt_packages+=(nodejs npm)
if (( ${#apt_packages[@]} > 0 )); then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${apt_packages[@]}"
fi

open_sans="$(dpkg -L fonts-open-sans | grep '/OpenSans-Bold\.ttf$' | head -n 1)"
if [[ -z "$open_sans" || ! -f "$open_sans" ]]; then
    echo "fonts: OpenSans-Bold.ttf not found in fonts-open-sans" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "@fontsource/montserrat@${montserrat_version}" >/dev/null)
tar -xzf "$work"/fontsource-montserrat-"${montserrat_version}".tgz -C "$work" \
    --wildcards package/LICENSE 'package/files/montserrat-*-600-normal.woff'

mkdir -p "$font_dir"
# Debian's own interpreter: that is where python3-fonttools lives, whatever python3 is first in PATH.
/usr/bin/python3 - "$work/package/files" "$font_dir/Montserrat-SemiBold.ttf" <<'PY'
import sys, os
from fontTools.ttLib import TTFont
from fontTools.merge import Merger

source, target = sys.argv[1], sys.argv[2]
suffix = "-600-normal.woff"
subsets = sorted(name[len("montserrat-"):-len(suffix)] for name in os.listdir(source)
                 if name.startswith("montserrat-") and name.endswith(suffix))
# Latin first: where subsets share a character, the first font's glyph is the one kept.
subsets.sort(key=lambda subset: subset != "latin")
if "latin" not in subsets or len(subsets) < 2:
    sys.exit(f"fonts: unexpected Montserrat subsets {subsets}")

parts = []
for subset in subsets:
    font = TTFont(os.path.join(source, f"montserrat-{subset}{suffix}"))
    font.flavor = None
    path = os.path.join(source, f"{subset}.ttf")
    font.save(path)
    parts.append(path)

merged = Merger().merge(parts)
merged.save(target)
print("fonts: Montserrat merged from " + ", ".join(subsets))
PY

cp "$open_sans" "$font_dir/OpenSans-Bold.ttf"
cp "$work/package/LICENSE" "$font_dir/Montserrat-LICENSE.txt"
echo "$stamp" > "$font_dir/.stamp"
echo "fonts: installed into $font_dir"

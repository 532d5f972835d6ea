#!/bin/sh
# Writes the seed corpora of the fuzz targets from the test fixtures, one folder per target.
# The logo-image seeds other than the PNG fixtures (opaque.bmp, .ico, .jpg, .pbm, .ppm, .tiff,
# .webp, .xpm, transparent.tiff, indexed.png, rgba64.png and pixel.gif) were written once from the
# PNG fixtures with Qt's image writers, and by hand for the GIF; they are kept as they are.
set -eu
cd "$(dirname "$0")"
fixtures=../tests/fixtures

fill() { # target, then fixture files
    target=$1
    shift
    mkdir -p "corpus/$target"
    cp "$@" "corpus/$target/"
}

fill document "$fixtures"/documents/*.wux
fill older-project "$fixtures"/oldprojects/*.bplist "$fixtures"/oldprojects/full.xml
fill typedstream "$fixtures"/typedstream/*.typedstream
fill vcard "$fixtures"/vcards/*.vcf
fill colour-archive "$fixtures"/archives/*.bplist "$fixtures"/archives/*.plist
fill svg-logo "$fixtures"/logos/logo.svg "$fixtures"/svg/gradient.svg "$fixtures"/svg/shadows.svg
fill logo-image "$fixtures"/logos/*.png

# A designed document: the damaged fixture with a sound fill colour, both shadows, a preset style
# and a logo with its SVG source.
python3 - "$fixtures" <<'PY'
import base64, json, sys
fixtures = sys.argv[1]
with open(fixtures + "/damaged/document-colour-nul-key.wux") as f:
    doc = json.load(f)
design = doc["customization"]
design["pixelStyleType"] = 3
design["cornerRadius"] = 0.25
design["pixelFill"]["color1AsData"] = design["pixelFill"]["color2AsData"]
design["pixelFill"]["styleType"] = 2
for shadow in ("innerShadow", "outerShadow"):
    design[shadow]["isUsed"] = True
    design[shadow]["length"] = 1.5
logo = design["logo"]
logo["overlayLayoutType"] = 1
for key, name in (("image", "logos/opaque.png"), ("svgDocument", "logos/logo.svg")):
    with open(fixtures + "/" + name, "rb") as f:
        logo[key] = base64.b64encode(f.read()).decode()
with open("corpus/document/designed.wux", "w") as f:
    json.dump(doc, f, indent=2)
PY

mkdir -p corpus/settings
cat > corpus/settings/typed.json <<'JSON'
{
    "EnclosePasswordInDoubleQuotes": true,
    "contactPreferredFormat": 1,
    "ratio": 0.5,
    "large": 1e+300,
    "name": "Grüße \"quoted\" \\ \u0001",
    "recent": [
        "/home/user/a.wux",
        null,
        -3
    ],
    "window/geometry": {
        "x": 10,
        "y": -2.5e-3,
        "nested": {}
    }
}
JSON
printf '{}\n' > corpus/settings/empty.json

mkdir -p crashes/document crashes/older-project crashes/colour-archive
cp "$fixtures"/damaged/document-colour-nul-key.wux crashes/document/
cp "$fixtures"/damaged/older-project-nul-key.bplist crashes/older-project/
cp "$fixtures"/damaged/colour-archive-nul-key.bplist crashes/colour-archive/

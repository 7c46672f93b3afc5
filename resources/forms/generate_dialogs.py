#!/usr/bin/env python3
"""Writes the window definitions of the lock setup, channel link, channel name list and
phantom/preamp windows beside this script. The link window's two grids (16 row group boxes,
72 buttons) and the service window's eight columns are regular, so they are written here rather
than by hand; the generated files are checked in.

Only the Python standard library is used.
"""
import os

# The definitions are written beside this script, from whatever folder it is run.
HERE = os.path.dirname(os.path.abspath(__file__))

LETTERS = "ABCDEFGH"
DIALOG_FACES = "dialog"
BG = "pictures/panels/page_base.png"


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def open(self, name, cls, **props):
        self.line(f"object {name}: {cls}")
        self.depth += 1
        for key, value in props.items():
            self.line(f"{key.replace('__', '.')} = {value}")

    def close(self):
        self.depth -= 1
        self.line("end")

    def leaf(self, name, cls, **props):
        self.open(name, cls, **props)
        self.close()

    def text(self):
        return "\n".join(self.lines) + "\n"


def q(s):
    return "'" + s.replace("'", "''") + "'"


def faces(prefix):
    return {
        "Bitmaps__Up__Data": f'file "pictures/panels/{prefix}_up.png"',
        "Bitmaps__Disabled__Data": f'file "pictures/panels/{prefix}_disabled.png"',
        "Bitmaps__Down__Data": f'file "pictures/panels/{prefix}_down.png"',
        "Bitmaps__StayDown__Data": f'file "pictures/panels/{prefix}_staydown.png"',
        "Bitmaps__Hot__Data": f'file "pictures/panels/{prefix}_hot.png"',
    }


def dialog_button(w, name, left, top, caption, handler):
    w.leaf(name, "TPkBmpButton", Left=left, Top=top, Width=75, Height=25, Caption=q(caption),
           Font__Color="clBlack", Font__Style="[fsBold]", ParentFont="False", OnClick=handler,
           **faces(DIALOG_FACES))


def background(w, name, width, height):
    w.leaf(name, "TImage", Left=0, Top=0, Width=width, Height=height, Picture__Data=f'file "{BG}"',
           Stretch="True")


def form(w, name, cls, caption, width, height, **props):
    w.open(name, cls, Left=0, Top=0, ClientWidth=width, ClientHeight=height, Caption=q(caption),
           Color="$00201C18", Font__Name="'Tahoma'", Font__Height=-12, BorderStyle="bsDialog",
           Position="poScreenCenter", **props)


def lock_setup():
    w = Writer()
    form(w, "fmLockSetup", "TfmLockSetup", "Lock Setting", 240, 150, OnShow="FormShow")
    background(w, "imBase", 240, 150)
    w.leaf("lblLockPassword", "TLabel", Left=20, Top=14, Width=200, Height=20, Caption=q("Lock Password"),
           Font__Color="clWhite", Font__Style="[fsBold]", ParentFont="False", Alignment="taCenter",
           Transparent="True")
    w.leaf("edName", "TEdit", Left=70, Top=44, Width=100, Height=28, Font__Height=-18,
           Font__Style="[fsBold]", ParentFont="False", MaxLength=4, Alignment="taCenter",
           OnKeyDown="edNameKeyDown")
    dialog_button(w, "btnOK", 32, 102, "Set", "PkBmpButton1Click")
    dialog_button(w, "btnExit", 133, 102, "Exit", "btnExitClick")
    w.close()
    return w.text()


def link_sel():
    w = Writer()
    row_w, row_h, step = 8 * 46 + 8, 28, 30
    width = 8 + row_w + 12 + row_w + 8
    height = 8 + 8 * step + 46
    form(w, "fmLinkSel", "TfmLinkSel", "Link Selection", width, height, OnCreate="FormCreate",
         OnShow="FormShow")
    background(w, "imBase", width, height)
    for kind in ("In", "Out"):
        x0 = 8 if kind == "In" else 8 + row_w + 12
        for r in range(8):
            rn = LETTERS[r] if kind == "In" else str(r + 1)
            w.open(f"pkgLinkSel{kind}{rn}", "TPkGroupBox", Left=x0, Top=8 + r * step, Width=row_w,
                   Height=row_h, Color="$00302A26")
            if kind == "In":
                handler = {0: None, 7: "pkbHLinkInHClick"}.get(r, f"pkb{rn}LinkInAClick")
            else:
                handler = {0: None, 7: "pkb8LinkOut8Click"}.get(r, f"pkb{rn}LinkOut1Click")
            for c in range(r + 1):
                cn = LETTERS[c] if kind == "In" else str(c + 1)
                name = f"pkb{rn}Link{kind}{cn}"
                if name == "pkbHLinkInG":
                    name = "pkbHlinkInG"  # the definition's own spelling; lookups ignore case
                props = {}
                if c:
                    props["Tag"] = c
                props.update(Left=4 + c * 46, Top=3, Width=46, Height=22, Caption=q(f"{kind}{r + 1}"),
                             Font__Color="clWhite", ParentFont="False")
                if handler:
                    props["OnClick"] = handler
                props["GroupIndex"] = (1 if kind == "In" else 9) + r
                props.update(faces("mute"))
                if c == r:
                    props["Down"] = "True"
                w.leaf(name, "TPkBmpButton", **props)
            w.close()
    top = 8 + 8 * step + 10
    dialog_button(w, "bnSet", width // 2 - 90, top, "Set", "bnSetClick")
    dialog_button(w, "bnExit", width // 2 + 15, top, "Exit", "bnExitClick")
    w.close()
    return w.text()


def ch_name_list():
    w = Writer()
    width, height = 420, 360
    form(w, "fmChNameList", "TfmChNameList", "Channel Name", width, height, OnShow="FormShow")
    background(w, "imChNameList", width, height)
    for kind, x0 in (("In", 8), ("Out", 214)):
        w.open(f"gb{kind}ChNameList", "TPkGroupBox", Left=x0, Top=8, Width=198, Height=8 * 30 + 12,
               Color="$00302A26")
        for i in range(8):
            sfx = LETTERS[i] if kind == "In" else str(i + 1)
            w.leaf(f"lbChNameList{kind}{sfx}", "TLabel", Left=10, Top=12 + i * 30, Width=44, Height=20,
                   Caption=q(f"{kind}{i + 1}"), Font__Color="clWhite", Font__Style="[fsBold]",
                   ParentFont="False", Transparent="True")
            w.leaf(f"edMatrixChName{kind}{sfx}", "TEdit", Left=58, Top=8 + i * 30, Width=130, Height=24,
                   MaxLength=8)
        w.close()
    y = 8 + 8 * 30 + 12 + 10
    w.leaf("lbChNameListEff", "TLabel", Left=18, Top=y + 4, Width=44, Height=20, Caption=q("AUX"),
           Font__Color="clWhite", Font__Style="[fsBold]", ParentFont="False", Transparent="True")
    w.leaf("edMatrixChNameEff", "TEdit", Left=66, Top=y, Width=130, Height=24, MaxLength=8)
    top = height - 40
    dialog_button(w, "btnOK", width // 2 - 90, top, "Set", "btnOKClick")
    dialog_button(w, "btnCancel", width // 2 + 15, top, "Exit", "btnCancelClick")
    w.close()
    return w.text()


TRACK = {
    "Min": -32, "Max": 0, "Orientation": "trVertical", "PageSize": 1, "ColorTo": "clNone",
    "Direction": "gdHorizontal", "BorderColor": "clNone", "ColorDisabled": "clNone",
    "ColorDisabledTo": "clNone", "BorderColorDisabled": "clNone",
    "Thumb__Picture__Data": 'file "pictures/styled/fader-thumb.png"',
    "Thumb__PictureHot__Data": 'file "pictures/styled/fader-thumb-hot.png"',
    "Thumb__PictureDown__Data": 'file "pictures/styled/fader-thumb-down.png"',
    "Thumb__Shape": "tsPointer", "Slider__BorderColor": "$00C29674", "Slider__Color": "clWhite",
    "Slider__ColorTo": "clBlack", "Slider__ColorCompleted": "clNone", "Slider__ColorCompletedTo": "clNone",
    "Slider__Direction": "gdHorizontal",
}


def phantom_potent():
    w = Writer()
    col = 86
    width, height = 8 + 8 * col + 4, 320
    form(w, "fmPhantomPotent", "TfmPhantomPotent", "Phantom and  Potentiometer Control", width, height)
    background(w, "imBase", width, height)
    for c in range(8):
        x = LETTERS[c]
        w.open(f"pkgGainIn{x}", "TPkGroupBox", Left=8 + c * col, Top=8, Width=col - 4, Height=height - 16,
               Color="$00302A26")
        w.leaf(f"pksGainIn{x}", "TImage", Left=0, Top=0, Width=col - 4, Height=height - 16,
               Picture__Data='file "pictures/panels/page_base.png"', Stretch="True")
        tag = {"Tag": c} if c else {}
        w.leaf(f"lbGainIn{x}", "TLabel", **tag, Left=4, Top=6, Width=col - 12, Height=18, Caption=q(f"In{c + 1}"),
               Font__Color="clWhite", Font__Style="[fsBold]", ParentFont="False", Alignment="taCenter",
               Transparent="True")
        w.leaf(f"pkbGainPhantomIn{x}", "TPkBmpButton", **tag, Left=(col - 4 - 46) // 2, Top=30, Width=46,
               Height=22, Caption=q("+48V"), Font__Color="clWhite", ParentFont="False",
               OnClick="pkbGainPhantomInAClick", GroupIndex=101 + c, AllowAllUp="True", **faces("mute"))
        w.leaf(f"isGainIn{x}", "TSkTrackBar", **tag, Left=(col - 4 - 30) // 2, Top=60, Width=30, Height=190,
               **TRACK, OnChange="isGainInAChange")
        w.leaf(f"cvdGainIn{x}", "TRoundEdit", **tag, Left=4, Top=height - 16 - 34, Width=col - 12, Height=24,
               ReadOnly="True", Text=q("+ 0.0dB"))
        w.close()
    w.close()
    return w.text()


if __name__ == "__main__":
    for name, make in (("fmLockSetup.kdf", lock_setup), ("fmLinkSel.kdf", link_sel),
                       ("fmChNameList.kdf", ch_name_list), ("fmPhantomPotent.kdf", phantom_potent)):
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
            f.write(make())

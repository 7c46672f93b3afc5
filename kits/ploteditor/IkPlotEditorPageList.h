// The page files of the plot editor, in the order they add their tables. Each entry Name stands
// for a function `void IkDefine<Name>Pages(TIkEditorPageSet&)` in its own source file.
#pragma once

class TIkEditorPageSet;

#define IK_EDITOR_PAGE_LIST \
    IK_EDITOR_PAGES(Axis) \
    IK_EDITOR_PAGES(Channel) \
    IK_EDITOR_PAGES(Frame) \
    IK_EDITOR_PAGES(Control)

#define IK_EDITOR_PAGES(Name) void IkDefine##Name##Pages(TIkEditorPageSet& set);
IK_EDITOR_PAGE_LIST
#undef IK_EDITOR_PAGES

// MessageBox.cpp - message boxes without a display: the text goes to standard error.
#include "MessageBox.h"

#include <cstdio>

int pl_DefaultMessageBoxAnswer(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT style)
{
    fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return pl_DefaultMessageBoxAnswer(style);
}

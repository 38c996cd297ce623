#include "app/services/MeldungenInsProtokoll.h"

TMeldungenInsProtokoll::TMeldungenInsProtokoll(int stufe) : fStufe(stufe), fVorher(SetUiServices(this)) { }

TMeldungenInsProtokoll::~TMeldungenInsProtokoll() { SetUiServices(fVorher); }

int TMeldungenInsProtokoll::MessageDlg(const QString& msg, TMsgDlgType, TMsgDlgButtons buttons, int)
{
    ProtokollLogMeldung(msg, fStufe);
    struct TAntwort {
        TMsgDlgBtn knopf;
        int antwort;
    };
    static constexpr TAntwort vorsichtig[] = {{mbCancel, mrCancel}, {mbNo, mrNo}, {mbOK, mrOk}, {mbAbort, mrAbort}, {mbIgnore, mrIgnore}, {mbClose, mrClose}};
    for (const TAntwort& a : vorsichtig)
        if (buttons & MsgBtn(a.knopf))
            return a.antwort;
    return mrNone;
}

int TMeldungenInsProtokoll::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    ProtokollLogMeldung(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text, fStufe);
    switch (flags & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case 0x5: // retry, cancel
        return IDCANCEL;
    case MB_YESNO: return IDNO;
    case 0x2: return 3; // abort, retry, ignore: abort
    default: return IDOK;
    }
}

int TMeldungenInsProtokoll::MessageDlgHaken(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString&, TMsgDlgButtons,
                                             bool& ticked)
{
    ticked = false;
    return MessageDlg(msg, type, buttons, 0);
}

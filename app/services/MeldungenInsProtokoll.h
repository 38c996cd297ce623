#pragma once
// A run nobody watches while it works (the movement-data import) takes the message dialogs and
// boxes of every subsystem into its protocol: while an object of this class lives, each goes out
// as a log message of its level instead of waiting for an answer, and gets the answer that
// changes nothing (Cancel or No where offered, else OK). Forms, file dialogs and the clock stay
// with the service installed before.

#include "app/services/ProtokollBroadcast.h"

#include "base/forms/UiServices.h"

class TMeldungenInsProtokoll : public TUiServices {
public:
    explicit TMeldungenInsProtokoll(int stufe = ProtokollStufeHoeher);
    ~TMeldungenInsProtokoll() override;
    TMeldungenInsProtokoll(const TMeldungenInsProtokoll&) = delete;
    TMeldungenInsProtokoll& operator=(const TMeldungenInsProtokoll&) = delete;

    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override;
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    int MessageDlgHaken(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString& haken, TMsgDlgButtons mitHaken,
                        bool& ticked) override;
    void RunModal(TFormBase* form) override { fVorher->RunModal(form); }
    bool FileDialog(TFileDialogRequest& request) override { return fVorher->FileDialog(request); }
    bool PrintDialog(QPrinter* printer, QWidget* parent) override { return fVorher->PrintDialog(printer, parent); }
    QDateTime Now() override { return fVorher->Now(); }
    uint32_t TickCount() override { return fVorher->TickCount(); }
    void Sleep(int ms) override { fVorher->Sleep(ms); }
    void ProcessMessages() override { fVorher->ProcessMessages(); }
    bool ShiftPressed() override { return fVorher->ShiftPressed(); }
    void Beep(TMsgDlgType) override { }

private:
    int fStufe;
    TUiServices* fVorher;
};

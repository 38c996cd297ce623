#pragma once
// The protocol dialog: tells that a protocol was made, its title and number of entries; shows the
// lines in the dialog itself, prints them while a client is open, or saves them as a text file.

#include "base/forms/FBaseDetail.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;
class TLogHeader;

class TfmProtokollD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmProtokollD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    void SetLog(TLogHeader* log) { fLogHeader = log; }

    void nbOkClick();
    void nbSpeichernClick();

    QLabel* lbInfo = nullptr;
    QLabel* lbTitel = nullptr;
    QLabel* lbAnz = nullptr;
    QPlainTextEdit* meTitel = nullptr;
    QLineEdit* edAnz = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbSpeichern = nullptr;
    QPlainTextEdit* meLog = nullptr;
    QAction* miAnzeigen = nullptr;
    QAction* miAbbrechen = nullptr;
    QAction* miSchliessen = nullptr;

private:
    TLogHeader* fLogHeader = nullptr;
};

namespace FProtokollD {
// Shows the dialog for a log, modally, in front of the main window.
void ProtokollAnzeigen(TLogHeader& log);
// One line of the program's global log, stamped now.
void GlobalLogZeile(const QString& text);
// The same, only when the log has entries.
void ProtokollAnzeigenWennNichtLeer(TLogHeader& log);

// Printing the protocol (the print form of list 10 with the print dialog) while a client is open;
// unset: the dialog shows the lines itself.
extern std::function<void(TLogHeader& log)> ProtokollDrucken;
// Whether a client database is open; unset: whether the client dictionary exists.
extern std::function<bool()> MandantOffen;
} // namespace FProtokollD

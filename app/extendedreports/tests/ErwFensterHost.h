#pragma once
// The main window as the module's windows meet it in tests: a client area for child windows,
// registered as the application's main form while it lives.

#include "app/mainwindow/FMainFibuBJ.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>

inline std::unique_ptr<TFormBase> ErwFensterHost()
{
    auto host = std::make_unique<TFormBase>();
    auto* area = new QMdiArea(host.get());
    (new QVBoxLayout(host.get()))->addWidget(area);
    host->SetMdiClient(area);
    host->resize(1200, 800);
    Application().SetMainForm(host.get());
    host->show();
    return host;
}

// Makes the host the active window and gives w the focus, so keys reach w as a user's would.
inline void ErwFensterFokus(TFormBase* host, QWidget* w)
{
    host->activateWindow();
    QApplication::setActiveWindow(host);
    for (int i = 0; i < 50 && !host->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Another fiscal year, and the main window's change to it as a window meets it: the question,
// the report of the change, and then the year as the current one. The current year comes back
// when the object goes.
class ErwJahrWechsel {
public:
    explicit ErwJahrWechsel(int32_t id) : fBisher(AktBuchungsJahr)
    {
        fJahr.SetKeyID(id);
        fJahr.GetPB()->Curr();
    }
    ~ErwJahrWechsel() { AktBuchungsJahr = fBisher; }
    bool Gelesen() { return fJahr.GetPB()->status() == 0; }
    // False when the window refused the change.
    bool Wechseln(QWidget* fenster)
    {
        AktBuchungsJahr = fBisher;
        if (!FMainFibuBJ::BJWechselAnfragen({fenster}, fBisher ? int32_t(fBisher->fID) : 0))
            return false;
        AktBuchungsJahr = &fJahr;
        QApplication::processEvents();
        return true;
    }

private:
    TBuchungsjahr fJahr;
    TBuchungsjahr* fBisher;
};

#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"

#include <QtCore/QCoreApplication>

namespace QxrLib {

int FehlerMeldung(const QString& text)
{
    UiServices().Beep(mtError);
    return VtlMessageDlg(text, mtError, MsgBtn(mbOK), 0);
}

int InfoMeldung(const QString& text)
{
    return VtlMessageDlg(text, mtInformation, MsgBtn(mbOK), 0);
}

int WarnMeldung(const QString& text)
{
    return VtlMessageBox(text, QStringLiteral("Warnung"), int(MB_OK | MB_ICONWARNING));
}

bool FrageJaNein(const QString& text)
{
    return VtlMessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
}

bool FrageJaNeinVorgabeNein(const QString& text)
{
    return VtlMessageBox(text, QCoreApplication::applicationName(), int(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
        == IDYES;
}

} // namespace QxrLib

#include "app/bookingimport/BuchungsImportLauf.h"

#include "app/exchange/engine/ImpExpBase.h"

void TBuchungsImportLauf::Melden(int stufe, const QString& text)
{
    if (stufe == 6)
        ++Warnungen;
    Protokoll.append(text);
    ImpExpMsg(stufe, text);
}

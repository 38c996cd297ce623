#include "app/services/ProtokollBroadcast.h"

#include "app/services/FProtokollD.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TProtokollEmpfaengerBasis*>& protokollEmpfaenger()
{
    static std::vector<TProtokollEmpfaengerBasis*> liste;
    return liste;
}

} // namespace

void ProtokollLogMeldung(const QString& text, int stufe)
{
    const TDateTime zeit = TDateTime::Now();
    // A receiver may go while an earlier one works: hand out to a copy, check each again.
    const std::vector<TProtokollEmpfaengerBasis*> kopie = protokollEmpfaenger();
    for (TProtokollEmpfaengerBasis* r : kopie) {
        const auto& liste = protokollEmpfaenger();
        if (std::find(liste.begin(), liste.end(), r) != liste.end() && stufe >= r->MinStufe())
            r->Empfangen(zeit, text, stufe);
    }
}

QString ProtokollFormatMsgString(const QString& text, int stufe)
{
    Q_UNUSED(stufe);
    return text;
}

TProtokollEmpfaengerBasis::TProtokollEmpfaengerBasis(int minStufe) : fMinStufe(minStufe) { protokollEmpfaenger().push_back(this); }

TProtokollEmpfaengerBasis::~TProtokollEmpfaengerBasis()
{
    auto& liste = protokollEmpfaenger();
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
}

TProtokollBroadcastRecv::TProtokollBroadcastRecv(int minStufe)
    : TProtokollEmpfaengerBasis(minStufe), fLogHeader(std::make_unique<TLogHeader>())
{
    fLogHeader->setZeitpunkt(TDateTime::Now());
}

TProtokollBroadcastRecv::~TProtokollBroadcastRecv() = default;

TLogHeader& TProtokollBroadcastRecv::Log() { return fUseGlobalLogHeader ? TLogHeader::GlobalLog() : *fLogHeader; }

void TProtokollBroadcastRecv::Empfangen(TDateTime zeit, const QString& text, int stufe)
{
    Log().AddData(zeit, ProtokollFormatMsgString(text, stufe));
}

void TProtokollBroadcastRecv::ShowProtokoll() { FProtokollD::ProtokollAnzeigenWennNichtLeer(Log()); }

void TProtokollBroadcastRecv::ClearLog()
{
    const QString titel = Log().bezeichnung();
    Log().Clear();
    Log().setBezeichnung(titel);
    Log().setZeitpunkt(TDateTime::Now());
}

QString TProtokollBroadcastRecv::ProtokollBezeichnung() const
{
    return fUseGlobalLogHeader ? TLogHeader::GlobalLog().bezeichnung() : fLogHeader->bezeichnung();
}

void TProtokollBroadcastRecv::SetProtokollBezeichnung(const QString& titel) { Log().setBezeichnung(titel); }

TZeilenBroadcastRecv::TZeilenBroadcastRecv(int minStufe, std::function<void(const QString&)> ziel)
    : TProtokollEmpfaengerBasis(minStufe), fZiel(std::move(ziel))
{
}

void TZeilenBroadcastRecv::Empfangen(TDateTime zeit, const QString& text, int stufe)
{
    fZiel(zeit.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u' ' + ProtokollFormatMsgString(text, stufe));
}

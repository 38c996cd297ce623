#pragma once
// The payroll converters "DPW-Lohn" (a text export whose columns DPWImport.cfg names) and
// "DPW-LOHN (Koresplit) Schnittstelle" (fixed columns, creating missing cost master data). Both
// book one line per posting group with its VAT and one cost line per side of a G/L account with
// cost centres, and translate the payroll's profit centres, cost centres and accounts through
// the ini file beside the export. The parts here are shared by both and need no window.

#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TBaseVtlImportConverter;
class TIniFile;
class TVtlTextWriter;

namespace Dpw {

inline const QString FriendlyName = QStringLiteral("DPW-Lohn");
inline const QString FriendlyNameLH = QStringLiteral("DPW-LOHN (Koresplit) Schnittstelle");

// The three values in the client's numbering, each changed in place; without ini nothing changes.
void TranslatePRFKST(const TIniFile* ini, QString& profitcenter, QString& kostenstelle, QString& konto);
// The value's characters where the mask has "X" or "x"; an empty mask keeps the value.
QString ApplyMaske(const QString& wert, const QString& maske);
// The account built over the pattern: "X"/"x"/"*" copy the account's character, "P"/"p" take the
// next character of pcZeichen, "S"/"s" the next of the cost centre, anything else nothing.
QString ApplyKontoMuster(const QString& konto, const QString& muster, const QString& pcZeichen, const QString& kostenstelle);

// A payroll amount: blanks removed, a decimal comma and grouping points in groups of three, so
// "1.234,56" and "-12,5" are read; the empty text is 0. A text that can only be guessed at
// ("12.50", "1.234") is refused with EConvertError, never read as another amount.
Currency Betrag(const QString& text);
// A payroll side or code left empty or given as "0".
inline bool LeerOderNull(const QString& s) { return s.isEmpty() || s == QLatin1String("0"); }
// A whole number of a field (month, year); EConvertError naming the field otherwise.
int Zahl(const QString& text, const QString& feld);

// The settings file of an export when it exists: name in the export's folder, else fallback in
// the program folder (empty: none); null when neither exists.
std::unique_ptr<TIniFile> IniBeiExport(const QString& export_, const QString& name, const QString& fallback);

// The client's document types and accounts a run asks for, each read once.
class TStammdaten {
public:
    struct TBelegart {
        bool vorhanden = false;
        QString bezeichnung; // the short name as stored
        QString sachkonto;   // its G/L account number (empty: none)
    };
    struct TKonto {
        bool vorhanden = false;
        bool steuer = false; // a G/L account with a tax kind
        Currency satz;       // its VAT rate
        bool kore = false;   // a G/L account with cost centres
        QString kostenart;   // the cost type of its cost-centre default
    };
    const TBelegart& Belegart(const QString& code);
    const TKonto& Konto(const QString& nr);
    // The document type of code, or the message the conversion ends with.
    const TBelegart& BelegartPruefen(const QString& code);
    // Raises "Konto <nr> existiert nicht!" for an account the client lacks.
    void KontoPruefen(const QString& nr);

private:
    QHash<QString, TBelegart> fBelegarten;
    QHash<QString, TKonto> fKonten;
};

// One posting row of either export, its accounts already the client's.
struct TPosten {
    QString soll, haben;
    Currency betrag; // to the cent
    QString kostenstelle, profitcenter, kostenart, einheiten;
    TDateTime datum;
};

// Adds the row to its booking line: the gross amount, the VAT of the taxed side's rate (to the
// cent, half away from zero), and a cost line of the net amount for each side with cost centres,
// so that VAT and cost lines add up to the gross to the cent.
void Buchen(TStammdaten& stamm, const TPosten& p, TVtlBewImportLine& l, std::vector<TKostenanteil>& kore);

// VAT in a gross amount at the rate: a x r / (100 + r) to the cent, half away from zero.
Currency SteuerAusBrutto(Currency brutto, Currency satz);

// Writes a line and its cost lines.
void ZeileSchreiben(TVtlTextWriter& w, const TVtlBewImportLine& l, const std::vector<TKostenanteil>& kore);

// A converter's ConvertFiles: the temporary "Journal.txt" written from input slot 0 (nothing
// without one) and its booking importer added, the export its file to delete when
// eingabeLoeschen (and the dialog's delete box is ticked). A failed conversion adds no importer.
void JournalKonvertieren(TBaseVtlImportConverter& k, const std::function<void(const QString& ein, TVtlTextWriter& w)>& schreiben, bool eingabeLoeschen);

} // namespace Dpw

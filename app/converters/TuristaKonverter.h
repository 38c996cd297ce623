#pragma once
// "Turista Schnittstelle": the travel system's customer file, vendor file and booking file. Every
// customer is also set up as a vendor; the booking file brings its travel accounts as customers,
// reverse-charge VAT on net amounts, invoice numbers of the "395" accounts numbered apart and the
// counter-bookings of the intermediate client account. Settings: "TURISTA.cfg" beside the
// booking file.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

class TVtlTextWriter;

namespace turista {

// What the conversion asks of the client.
struct TKontenAbfrage {
    // A general account of that number exists.
    std::function<bool(const QString&)> vorhanden;
    // The vendor of that number: none when the client has none; its identifying text when it
    // has no VAT id, the empty text when it has one.
    std::function<std::optional<QString>(const QString&)> lieferantOhneUid;
    // The third name line of the address of the customer (kunde) or vendor of that number; none
    // when the client has no such partner.
    std::function<std::optional<QString>(bool kunde, const QString&)> dritteZeile;
};

// An existing customer ("Y" + former number) or vendor ("X" + former number) the files give a
// new account number; applied when the import starts, never during the conversion.
struct TUmnummerierung {
    bool kunde = true;
    QString frueher, neu;
    QString AlteNummer() const { return (kunde ? QStringLiteral("Y") : QStringLiteral("X")) + frueher; }
    // The address's third name line with the former number's mark ("@" + number) once.
    QString MitMarke(const QString& dritteZeile) const;
};

// The passes over the partner files.
enum class TPartnerLauf {
    Kunden,              // the customer file's customers ("Kunde.txt")
    Lieferanten,         // the vendor file's vendors ("Lieferant.txt")
    KundenAlsLieferanten // the customer file's customers as vendors ("KundeK.txt")
};

struct TEinstellungen {
    QStringList revChg, zmTurista;
    QString zmFibu;
    // [Default] of the file; every key empty when the file is missing.
    static TEinstellungen Lesen(const QString& datei);
};

class TTurista {
public:
    explicit TTurista(TKontenAbfrage abfrage) : fAbfrage(std::move(abfrage)) { }

    // A run begins: the booking file (empty: none) is read once, its settings beside it; the
    // renumberings of the previous run are forgotten. Raises EConvertError naming file and line.
    void Beginnen(const QString& buchungsdatei);
    // Writes the pass's master file; raises EConvertError naming file and line (a wrong column
    // line: "Falsches Format?! " + path).
    void Partner(const QString& ein, TPartnerLauf lauf, TVtlTextWriter& w);
    // The booking file's travel accounts ("5…", 6 to 8 characters) as customers.
    void Reisekonten(TVtlTextWriter& w) const;
    // The booking file's journal. The numbered invoice numbers go on counting over the object's life.
    void Journal(TVtlTextWriter& w);
    const std::vector<TUmnummerierung>& Umnummerierungen() const { return fUmnummerierungen; }

    // The invoice number with the suffix of its use: "_a" the first time, "_z" the 26th, then
    // "_aa", "_ab" and so on.
    QString NummerierteRechnung(const QString& nr);

private:
    struct TBuchungsZeile {
        int zeile = 0;
        QStringList f;
        QString feld(int i) const { return i < f.size() ? f[i] : QString(); }
    };
    bool bekannt(const QString& nr);
    // The vendor answer of the client, asked once per account and run.
    std::optional<QString> lieferantOhneUid(const QString& nr);

    TKontenAbfrage fAbfrage;
    TEinstellungen fEinstellungen;
    QString fBuchungsdatei;
    std::vector<TBuchungsZeile> fBuchungen;
    QSet<QString> fGebucht;
    QHash<QString, bool> fVorhanden;
    QHash<QString, std::optional<QString>> fLieferanten;
    QHash<QString, int> fRechNr;
    std::vector<TUmnummerierung> fUmnummerierungen;
};

// Gives the customers and vendors their new numbers in one transaction: the account, the
// partner, and its address (number, "@" + former number in the third name line). A number
// already taken stops it with the partner named, and nothing is changed.
void Umnummerieren(const std::vector<TUmnummerierung>& liste);

} // namespace turista

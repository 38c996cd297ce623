#pragma once
// The purpose text of a payment line for the bank files: the user's text option (a formula for
// the whole text, one per open item, a separator and a chain of shorter options) evaluated for
// the line, laid out into lines of a maximum length and cleaned for SEPA or EDIFACT.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TBaseLieferant;
class TFormula;
class TBaseVZOptionen;
class TZahlungsverkehr;
class TZahlungsverkehrZeile;
class TZahlungsZeileDetail;
class TVZSystem;

class TVZOptionenHlp {
public:
    explicit TVZOptionenHlp(bool isSEPA);
    ~TVZOptionenHlp();

    // Set before each calculation; not owned.
    TZahlungsverkehr* ZV = nullptr;
    TZahlungsverkehrZeile* ZVZ = nullptr;
    TZahlungsZeileDetail* ZVZD = nullptr;
    bool mitHerkunft = false;

    // The text of the current line, lines joined with CR LF. With emptyIfToLong the text is
    // empty instead of cut when no option fits; with nurMitZahlref it is empty unless the
    // line's first open item has a payment reference.
    QString CalcVZ(int anzLines, int maxLen, bool emptyIfToLong, bool nurMitZahlref);

    // SEPA cleaning for the national rule lr (0 none, 1 Austria, 2 Germany, 3 Switzerland); nm
    // spells out umlauts, writes other accented letters by their base letters and drops what is
    // still outside the banks' character set.
    static QString CleanStr(const QString& value, int lr, bool nm);

    // Lays items separated by U+00B8 into at most anzLines lines of maxLen (an item ending in
    // U+00A8 starts a line of its own). When the text may be refused, false says it does not fit;
    // otherwise what does not fit is dropped.
    static bool Layout(const QString& text, int anzLines, int maxLen, const QString& trenner, bool darfAblehnen,
                       QStringList& zeilen);

    // Text lines and line length of the older data-carrier formats for a run and line.
    static void FillVZMax(TZahlungsverkehr* zv, TZahlungsverkehrZeile* zvz, int& infoLaengeMax, int& infoZeilenMax);

    // Opens the formula editor on formel with the names of the main formula (opFormel false) or
    // of the open-item formula; answers the edited text after OK, else formel.
    static QString EditFormula(const QString& formel, bool opFormel);

    // A detail of a payment to the company's social-insurance vendor split off a contractor's
    // line: auftragnehmer receives the contractor (the vendor of the line it was split from).
    static bool IstAGH(TZahlungsverkehrZeile& zeile, TZahlungsZeileDetail& detail, TBaseLieferant* auftragnehmer = nullptr);
    // The contractor-liability statement of such a detail, items separated by U+00B8, each on a
    // line of its own; raises when the contractor has no VAT id.
    static QString AGHText(TZahlungsZeileDetail& detail);

private:
    // The option the line uses and where it came from.
    std::unique_ptr<TBaseVZOptionen> optionFuerZeile(QString& herkunft);
    QString opText(TBaseVZOptionen& opt, bool nurErster);
    QString formelWert(const QString& formel, bool opFormel, TBaseVZOptionen& opt, const QString& alleOP,
                       const QString& ersterOP);
    // The names a formula of that kind may use.
    void bibliothek(TFormula& f, bool opFormel, TBaseVZOptionen* opt, const QString& alleOP, const QString& ersterOP);
    int landesregel();
    // The structured reference of the line's open items: the first of five levels of detail
    // that fits into 140 characters.
    QString eactText();
    // The bank and tax data a payment to Russia carries after its text; empty for others.
    QString russland();
    bool fIsSEPA;
    std::unique_ptr<TVZSystem> fVZSystem; // made on first use
};

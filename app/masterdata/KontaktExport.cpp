/*
 * Turns address and contact-person records into vCard files and later finds those files again by
 * the tag inside them. A run lists the cards of a folder, resolves each tag to a record id of the
 * current client, and then rewrites or removes the matching files; file names play no part in
 * recognising a card. Records without a card get a new file named after their tag. The folder
 * matters too: cards with the older tag form are accepted just in the folder carrying the client's
 * name. The dialog at the end picks the folder and one of the four runs, depending on its radio
 * buttons and on whether persons were marked.
 */
#include "app/masterdata/KontaktExport.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/StammLesen.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Writing and finding cards both depend on this property name; with another name, the cards
// already in a folder would no longer be recognised.
const QString keTagFeld = QStringLiteral("X-CUSTOMERID");

// Escapes a vCard text value.
QString keWert(const QString& s)
{
    QString r;
    for (const QChar c : s.trimmed()) {
        // Unescaped, these characters would act as separators inside structured properties:
        // "Meier; Sohn" becomes "Meier\; Sohn" and stays one component.
        if (c == u'\\' || c == u',' || c == u';')
            r += u'\\';
        // A real line break would end the property, so it becomes the two characters \n. Carriage
        // returns are dropped, which turns a Windows line break into a single \n.
        if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c != u'\r')
            r += c;
    }
    return r;
}

// Adds a property only when its value is not blank. The name goes in unescaped because it may
// carry parameters, as in "TEL;TYPE=CELL". Values made of several components must not pass through
// here, since their separating semicolons would be escaped.
void keZeile(QString& karte, const QString& name, const QString& wert)
{
    if (!wert.trimmed().isEmpty())
        karte += name + u':' + keWert(wert) + QStringLiteral("\r\n");
}

// An id without a record gives an empty text, which leaves the country component of the address
// blank.
QString keNation(int32_t id)
{
    const auto n = StammLiesID<TBaseNation>(id);
    return n ? n->LBezeichnung().trimmed() : QString();
}

// A value of blanks counts as missing, so the address value steps in for it.
QString keOderAdresse(const QString& eigen, const QString& adresse) { return eigen.trimmed().isEmpty() ? adresse : eigen; }

} // namespace

// Returns a reference to one static string, computed on the first call. Assigning to it changes
// the folder for all later calls in the process.
QString& TKontaktExport::StandardOrdner()
{
    static QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kontakte");
    return ordner;
}

// Creates the folder when needed, so calling this has an effect on disk even if no card is written
// afterwards.
QString TKontaktExport::EigenerOrdner() const
{
    const QString name = QStringLiteral("Veltara %1").arg(fMandantNr);
    QDir basis(StandardOrdner());
    basis.mkpath(QStringLiteral("."));
    // An existing folder is returned in its own spelling: for client 7, "veltara 7" is reused
    // where a case-sensitive file system would otherwise get a second folder "Veltara 7".
    for (const QString& d : basis.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QString::compare(d, name, Qt::CaseInsensitive) == 0)
            return basis.filePath(d);
    basis.mkpath(name);
    return basis.filePath(name);
}

// Judges by the last path component alone, so a folder of that name counts wherever it lies. The
// result decides whether TagLesen accepts older tags.
bool TKontaktExport::eigener(const QString& ordner) const
{
    return QDir(ordner).dirName().compare(QStringLiteral("Veltara %1").arg(fMandantNr), Qt::CaseInsensitive) == 0;
}

// Client 7 and person 42 give "ZFIBU1007P42"; the 1 after ZFIBU is part of the fixed prefix, not
// of the client number. Three digits are the minimum width, so client 1234 gives "ZFIBU11234P42".
// TagLesen must be able to read whatever is built here.
QString TKontaktExport::Tag(TKontaktTag::TArt art, int32_t id) const
{
    return QStringLiteral("ZFIBU1%1%2%3").arg(fMandantNr, 3, 10, QLatin1Char('0')).arg(art == TKontaktTag::Person ? QStringLiteral("P") : QStringLiteral("A")).arg(id);
}

// The blank or the 1 after "ZFIBU" tells the older from the newer form. Anything else, including
// the empty tag of a foreign card, yields nothing, and the callers then leave the file alone.
std::optional<TKontaktTag> TKontaktExport::TagLesen(const QString& tag, bool eigenerOrdner) const
{
    QString rest;
    if (tag.startsWith(QStringLiteral("ZFIBU "))) {
        // Older cards name no client: only the client's own folder makes them his.
        if (!eigenerOrdner)
            return std::nullopt;
        rest = tag.mid(6);
    } else if (tag.startsWith(QStringLiteral("ZFIBU1"))) {
        // The whole run of digits is the client number, so that no client reads another's tags.
        qsizetype i = 6;
        // The letter P or A ends the run. For "ZFIBU11234A5" the digits are 1234, so client 123
        // does not take the card for its own.
        while (i < tag.size() && tag[i].isDigit())
            ++i;
        bool ok = false;
        const int nr = tag.mid(6, i - 6).toInt(&ok);
        // Fewer than three digits cannot come from Tag, which pads to three; an overflowing number
        // fails through ok.
        if (!ok || i - 6 < 3 || nr != fMandantNr)
            return std::nullopt;
        rest = tag.mid(i);
        if (!rest.startsWith(u'P') && !rest.startsWith(u'A'))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    bool ok = false;
    // Reached by both forms: "P42" is person 42, "A5" is address 5. An id that is not a plain
    // 32-bit number makes the whole tag invalid.
    if (rest.startsWith(u'P') || rest.startsWith(u'A')) {
        const int32_t id = rest.mid(1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return TKontaktTag {rest.startsWith(u'P') ? TKontaktTag::Person : TKontaktTag::Adresse, id};
    }
    // Just the older form can arrive here without a letter: "ZFIBU 42" means person 42.
    const int32_t id = rest.toInt(&ok);
    return ok ? std::optional(TKontaktTag {TKontaktTag::Person, id}) : std::nullopt;
}

// Lists every readable .vcf file, also those without a tag, whose tag stays empty. The result is a
// finished list, so callers may rewrite or delete files while walking it.
std::vector<TKontaktExport::TKarte> TKontaktExport::karten(const QString& ordner) const
{
    std::vector<TKarte> out;
    QDir d(ordner);
    for (const QString& name : d.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Folded lines continue with a blank.
        const QString text = QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n "), QString()).replace(QStringLiteral("\n "), QString());
        // Folds are already removed at this point; otherwise a tag continued on a second line
        // would be cut short. If a file holds several tag lines, the last one counts.
        QString tag;
        for (const QString& zeile : text.split(u'\n')) {
            const QString z = zeile.trimmed();
            if (z.startsWith(keTagFeld + u':', Qt::CaseInsensitive))
                tag = z.mid(keTagFeld.size() + 1);
        }
        out.push_back({d.filePath(name), tag});
    }
    return out;
}

// QSaveFile replaces the target only on commit, so a failed write leaves the previous card intact.
// The exception ends the run; cards written before it remain.
void TKontaktExport::schreiben(const QString& datei, const QString& inhalt) const
{
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt.toUtf8()) < 0 || !f.commit())
        throw Exception(QStringLiteral("Kontakt kann nicht geschrieben werden: ") + datei);
}

// Phone, fax and work e-mail fall back to the person's address one by one, while the private
// entries have no fallback. The address record may be missing; vonAdresse then delivers empty
// texts.
QString TKontaktExport::personKarte(TBaseAnsprechpartner& p) const
{
    const auto a = StammLiesID<TBaseAdresse>(p.fAdresse_ID);
    auto vonAdresse = [&](auto feld) { return a ? feld(*a) : QString(); };
    QString k = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    keZeile(k, keTagFeld, Tag(TKontaktTag::Person, p.fID));
    // Each component is escaped on its own and the semicolons are added outside, so they keep
    // their role as separators.
    k += QStringLiteral("N:") + keWert(p.LNachname()) + u';' + keWert(p.LVorname()) + QStringLiteral(";;;\r\n");
    k += QStringLiteral("FN:") + keWert((p.LVorname().trimmed() + u' ' + p.LNachname().trimmed()).trimmed()) + QStringLiteral("\r\n");
    QString abteilung;
    if (const auto ab = StammLiesID<TBaseAbteilung>(p.fAbteilung_ID))
        abteilung = ab->LBezeichnung().trimmed();
    const QString firma = vonAdresse([](TBaseAdresse& r) { return r.LFirmenname_1().trimmed(); });
    // With a department but no company the line reads "ORG:;Einkauf": the first component stays
    // empty so that the department keeps its place.
    if (!firma.isEmpty() || !abteilung.isEmpty())
        k += QStringLiteral("ORG:") + keWert(firma) + (abteilung.isEmpty() ? QString() : u';' + keWert(abteilung)) + QStringLiteral("\r\n");
    keZeile(k, QStringLiteral("TEL;TYPE=WORK,VOICE"), keOderAdresse(p.LTelefon(), vonAdresse([](TBaseAdresse& r) { return r.LTelefon_1(); })));
    keZeile(k, QStringLiteral("TEL;TYPE=WORK,FAX"), keOderAdresse(p.LFax(), vonAdresse([](TBaseAdresse& r) { return r.LFax(); })));
    keZeile(k, QStringLiteral("TEL;TYPE=HOME,VOICE"), p.LTelefon_privat());
    keZeile(k, QStringLiteral("TEL;TYPE=CELL"), p.LTelefon_mobil());
    keZeile(k, QStringLiteral("URL"), vonAdresse([](TBaseAdresse& r) { return r.LHomepage(); }));
    // Street, town, postcode and country come from one source together, never mixed. A street or
    // town of the person selects the person's own data; a postcode alone does not, and the whole
    // block is then taken from the address.
    const bool eigeneAnschrift = !p.LStrasse().trimmed().isEmpty() || !p.LOrt().trimmed().isEmpty();
    const QString land = eigeneAnschrift ? keNation(p.fNation_ID) : (a ? keNation(a->fNation_ID) : QString());
    // The component order is fixed: post box, extension, street, town, region, postcode, country.
    // The unused ones stay as empty places.
    k += QStringLiteral("ADR;TYPE=WORK:;;") + keWert(eigeneAnschrift ? p.LStrasse() : vonAdresse([](TBaseAdresse& r) { return r.LStrasse(); }))
         + u';' + keWert(eigeneAnschrift ? p.LOrt() : vonAdresse([](TBaseAdresse& r) { return r.LOrt(); })) + u';' + u';'
         + keWert(eigeneAnschrift ? p.LPLZ() : vonAdresse([](TBaseAdresse& r) { return r.LPlz(); })) + u';' + keWert(land) + QStringLiteral("\r\n");
    keZeile(k, QStringLiteral("EMAIL;TYPE=WORK"), keOderAdresse(p.LE_Mail(), vonAdresse([](TBaseAdresse& r) { return r.LE_Mail(); })));
    keZeile(k, QStringLiteral("EMAIL;TYPE=HOME"), p.LE_Mail_privat());
    // Without a birth date the card carries none (the desktop's "no date").
    const QDate geburt = BJRegeln::Datum(p.LGeburtsdatum());
    if (geburt.isValid())
        k += QStringLiteral("BDAY:") + geburt.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\r\n");
    return k + QStringLiteral("END:VCARD\r\n");
}

// N carries the match code, and FN falls back to it when the company name is blank.
QString TKontaktExport::adressKarte(TBaseAdresse& a) const
{
    QString k = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    keZeile(k, keTagFeld, Tag(TKontaktTag::Adresse, a.fID));
    k += QStringLiteral("N:") + keWert(a.LMatchcode()) + QStringLiteral(";;;;\r\n");
    k += QStringLiteral("FN:") + keWert(keOderAdresse(a.LFirmenname_1(), a.LMatchcode())) + QStringLiteral("\r\n");
    keZeile(k, QStringLiteral("ORG"), a.LFirmenname_1());
    keZeile(k, QStringLiteral("TEL;TYPE=WORK,VOICE"), a.LTelefon_1());
    keZeile(k, QStringLiteral("TEL;TYPE=WORK,VOICE,PREF"), a.LTelefon_2());
    keZeile(k, QStringLiteral("TEL;TYPE=WORK,FAX"), a.LFax());
    keZeile(k, QStringLiteral("URL"), a.LHomepage());
    k += QStringLiteral("ADR;TYPE=WORK:;;") + keWert(a.LStrasse()) + u';' + keWert(a.LOrt()) + u';' + u';' + keWert(a.LPlz()) + u';'
         + keWert(keNation(a.fNation_ID)) + QStringLiteral("\r\n");
    keZeile(k, QStringLiteral("EMAIL;TYPE=WORK"), a.LE_Mail());
    return k + QStringLiteral("END:VCARD\r\n");
}

// Works in steps whose order matters: update address cards in place, remove person cards and
// outdated address cards, then write what is lacking. Person cards are removed even without
// mitAnsprechpartnern, so such a run leaves addresses only.
void TKontaktExport::Exportieren(const QString& ordner, bool mitAnsprechpartnern)
{
    TWaitScope warten;
    const bool eigen = eigener(ordner);
    std::set<int32_t> personenWeg, adressenWeg, aktualisiert;
    for (const TKarte& k : karten(ordner)) {
        const auto t = TagLesen(k.tag, eigen);
        if (!t)
            continue;
        WaitIndicator().InfoLazy(QStringLiteral("Kontakt ändern:"), 0);
        if (t->Art == TKontaktTag::Person) {
            personenWeg.insert(t->ID);
            continue;
        }
        auto a = StammLiesID<TBaseAdresse>(t->ID);
        // The record is gone, marked deleted or excluded by the filter, so its card is collected
        // for removal.
        if (!a || a->fGeloescht || (AdressFilter && !AdressFilter(*a))) {
            adressenWeg.insert(t->ID);
            continue;
        }
        // The card is rewritten under its present file name. If address 12 lies in "Meier.vcf", it
        // stays there, and the id noted here prevents a second card "ZFIBU1007A12.vcf" later. An
        // older tag is replaced by the current form on the way.
        aktualisiert.insert(t->ID);
        schreiben(k.datei, adressKarte(*a));
    }
    // Every person card goes and is written anew below, so a second run leaves one card each.
    for (const TKarte& k : karten(ordner))
        if (const auto t = TagLesen(k.tag, eigen))
            if ((t->Art == TKontaktTag::Person && personenWeg.count(t->ID)) || (t->Art == TKontaktTag::Adresse && adressenWeg.count(t->ID)))
                QFile::remove(k.datei);
    // Ids are gathered first and the cursor is gone before the record reads and file writes begin.
    std::vector<int32_t> adressen;
    {
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            adressen.push_back(a.fID);
    }
    for (int32_t id : adressen) {
        auto a = StammLiesID<TBaseAdresse>(id);
        // Skipping the address also skips its contact persons, whose cards were removed above.
        if (!a || a->fGeloescht || (AdressFilter && !AdressFilter(*a)))
            continue;
        WaitIndicator().InfoLazy(QStringLiteral("Kontakt einfügen:") + u' ' + a->LMatchcode().trimmed(), 0);
        if (!aktualisiert.count(id))
            schreiben(QDir(ordner).filePath(Tag(TKontaktTag::Adresse, id) + QStringLiteral(".vcf")), adressKarte(*a));
        if (!mitAnsprechpartnern)
            continue;
        std::vector<int32_t> personen;
        TBaseAnsprechpartner p;
        // The key starts at this address with empty names; the loop below stops at the first row
        // belonging to another address.
        p.SetKeyName(id, QString(), QString(), 0);
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fAdresse_ID == id; p.GetPB()->Next())
            if (!p.fGeloescht && (!p.LNachname().trimmed().isEmpty() || !p.LVorname().trimmed().isEmpty()))
                personen.push_back(p.fID);
        // The record is read again by id, and a person no longer found is passed over.
        for (int32_t pid : personen)
            if (auto person = StammLiesID<TBaseAnsprechpartner>(pid))
                schreiben(QDir(ordner).filePath(Tag(TKontaktTag::Person, pid) + QStringLiteral(".vcf")), personKarte(*person));
    }
}

void TKontaktExport::Loeschen(const QString& ordner)
{
    TWaitScope warten;
    const bool eigen = eigener(ordner);
    for (const TKarte& k : karten(ordner)) {
        const auto t = TagLesen(k.tag, eigen);
        if (!t)
            continue;
        // An address card outside the filter stays. A card whose address record no longer exists
        // is removed, as there is nothing left to test.
        if (t->Art == TKontaktTag::Adresse && AdressFilter) {
            auto a = StammLiesID<TBaseAdresse>(t->ID);
            if (a && !AdressFilter(*a))
                continue;
        }
        WaitIndicator().InfoLazy(QStringLiteral("Kontakt löschen:"), 0);
        QFile::remove(k.datei);
    }
}

// Updates existing cards of the given persons in place and creates cards for the rest. Unlike the
// full run it removes nothing.
void TKontaktExport::PersonenExportieren(const QString& ordner, const std::set<int32_t>& personen)
{
    TWaitScope warten;
    const bool eigen = eigener(ordner);
    // Holds the persons still waiting for a card; ids without a record never enter it.
    std::set<int32_t> offen;
    for (int32_t id : personen)
        if (StammLiesID<TBaseAnsprechpartner>(id))
            offen.insert(id);
    auto benannt = [](TBaseAnsprechpartner& p) { return !p.LNachname().trimmed().isEmpty() || !p.LVorname().trimmed().isEmpty(); };
    for (const TKarte& k : karten(ordner)) {
        const auto t = TagLesen(k.tag, eigen);
        if (!t || t->Art != TKontaktTag::Person || !offen.count(t->ID))
            continue;
        auto p = StammLiesID<TBaseAnsprechpartner>(t->ID);
        // Taken off before the name check, so the loop below adds no second card. A person without
        // any name keeps the old card unchanged, and a further card of the same person is not
        // touched.
        offen.erase(t->ID);
        if (p && benannt(*p))
            schreiben(k.datei, personKarte(*p));
    }
    for (int32_t id : offen)
        if (auto p = StammLiesID<TBaseAnsprechpartner>(id); p && benannt(*p))
            schreiben(QDir(ordner).filePath(Tag(TKontaktTag::Person, id) + QStringLiteral(".vcf")), personKarte(*p));
}

// Ids are not checked against the records, so cards of persons already deleted from the data can
// be removed as well.
void TKontaktExport::PersonenLoeschen(const QString& ordner, const std::set<int32_t>& personen)
{
    const bool eigen = eigener(ordner);
    for (const TKarte& k : karten(ordner))
        if (const auto t = TagLesen(k.tag, eigen); t && t->Art == TKontaktTag::Person && personen.count(t->ID))
            QFile::remove(k.datei);
}

// ---------------------------------------------------------------- dialog

TfmOutlookSynchronisationD::TfmOutlookSynchronisationD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmOutlookSynchronisationD"));
    setWindowTitle(QStringLiteral("Export der Kontakte (vCard)"));
    auto* vl = new QVBoxLayout(this);
    auto* ziel = new QGroupBox(QStringLiteral("Zielordner"), this);
    auto* zl = new QVBoxLayout(ziel);
    // Radio buttons exclude one another among those with the same parent. Each group therefore
    // passes its own box as parent; with a shared one, choosing a folder would clear the chosen
    // action.
    auto radio = [&](QWidget* parent, QLayout* l, const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        l->addWidget(r);
        return r;
    };
    rbEigenerOrdner = radio(ziel, zl, "rbEigenerOrdner", QStringLiteral("Eigener Veltara - Ordner pro Mandant"));
    rbStandardOrdner = radio(ziel, zl, "rbStandardOrdner", QStringLiteral("Standard - Kontaktordner"));
    vl->addWidget(ziel);
    auto* aktion = new QGroupBox(this);
    auto* al = new QVBoxLayout(aktion);
    rbExportieren = radio(aktion, al, "rbExportieren", QStringLiteral("Veltara Adressdaten als vCard exportieren"));
    rbLoeschen = radio(aktion, al, "rbLoeschen", QStringLiteral("Veltara - Adressdaten im Kontaktordner löschen"));
    vl->addWidget(aktion);
    auto* umfang = new QGroupBox(this);
    auto* ul = new QVBoxLayout(umfang);
    rbAnsprechpartner = radio(umfang, ul, "rbAnsprechpartner", QStringLiteral("Ansprechpartner"));
    rbKontakte = radio(umfang, ul, "rbKontakte", QStringLiteral("Kontakte"));
    // FormShow finds the box by this name and uses the result without a check, so both places must
    // change together.
    umfang->setObjectName(QStringLiteral("gbUmfang"));
    vl->addWidget(umfang);
    rbEigenerOrdner->setChecked(true);
    rbExportieren->setChecked(true);
    rbAnsprechpartner->setChecked(true);
    auto* knoepfe = new QHBoxLayout;
    vl->addLayout(knoepfe);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

// FMarkers has to be filled before the dialog is shown. Marked runs ignore the choice of scope,
// hence the hidden box.
void TfmOutlookSynchronisationD::FormShow()
{
    TFormBase::FormShow();
    if (FMarkers.empty())
        return;
    findChild<QGroupBox*>(QStringLiteral("gbUmfang"))->hide();
    rbExportieren->setText(QStringLiteral("Daten der Ansprechpartner als vCard exportieren"));
    rbLoeschen->setText(QStringLiteral("Daten der Ansprechpartner im Kontaktordner löschen"));
}

void TfmOutlookSynchronisationD::nbOkClick()
{
    TKontaktExport ex(MandantNr);
    // The comma expression creates the standard folder before returning its path; EigenerOrdner
    // does the same for its own folder.
    const QString ordner = rbStandardOrdner->isChecked() ? (QDir().mkpath(TKontaktExport::StandardOrdner()), TKontaktExport::StandardOrdner())
                                                          : ex.EigenerOrdner();
    if (!FMarkers.empty())
        rbExportieren->isChecked() ? ex.PersonenExportieren(ordner, FMarkers) : ex.PersonenLoeschen(ordner, FMarkers);
    else
        rbExportieren->isChecked() ? ex.Exportieren(ordner, rbAnsprechpartner->isChecked()) : ex.Loeschen(ordner);
    // Reached only when the run ended without an exception.
    SetModalResult(mrOk);
}

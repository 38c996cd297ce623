/*
 * Builds the form row that ties a record to an archive document and runs its actions through
 * plugin functions looked up by name. Setzen and Text move the identifier in and out of the edit,
 * trimmed both ways, so the edit's text is the one copy of the link. Choosing and showing start
 * from the row's own controls, while Pruefen has no control here and reports an unknown document
 * by throwing.
 */
#include "app/costtools/KoreBeleg.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/values/Validators.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace CostTools {

namespace {

// Also false without an action manager, so a caller that got true may use glbActionMgr() without a
// null test.
bool hatFunktion(const char* name) { return glbActionMgr() && glbActionMgr()->FindActionByName(QString::fromLatin1(name)); }

void nichtVerfuegbar(const QString& was)
{
    UiServices().MessageDlg(was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
}

} // namespace

TBelegFeld::TBelegFeld(TFormBase* form, QFormLayout* f, std::function<QString()> filter) : fForm(form), fFilter(std::move(filter))
{
    auto* h = new QHBoxLayout;
    edtExtBelegnummer = new TSpeedEdit(form);
    edtExtBelegnummer->setObjectName(QStringLiteral("edtExtBelegnummer"));
    edtExtBelegnummer->setMaxLength(15);
    btShowBeleg = new QPushButton(QStringLiteral("Beleg anzeigen"), form);
    btShowBeleg->setObjectName(QStringLiteral("btShowBeleg"));
    btShowBeleg->setAutoDefault(false);
    h->addWidget(edtExtBelegnummer, 1);
    h->addWidget(btShowBeleg);
    f->addRow(QStringLiteral("Beleg:"), h);
    // Both handlers capture this, so the object must stay at its address for as long as the form
    // can fire them.
    edtExtBelegnummer->onSelect = TNotifyEvent(form, form, [this](QObject*) { Application().Guard(fForm, [this] { Waehlen(); }); });
    QObject::connect(btShowBeleg, &QPushButton::clicked, form, [this] { Application().Guard(fForm, [this] { Anzeigen(); }); });
    for (QWidget* w : std::initializer_list<QWidget*> {edtExtBelegnummer, btShowBeleg})
        w->setVisible(glbBelegArchivAktiv);
    // addRow creates the label itself, so it has to be hidden separately or it would stand beside
    // an empty space.
    if (auto* label = f->labelForField(h))
        label->setVisible(glbBelegArchivAktiv);
}

QString TBelegFeld::Text() const { return edtExtBelegnummer->text().trimmed(); }

void TBelegFeld::Setzen(const QString& uid) { edtExtBelegnummer->setText(uid.trimmed()); }

void TBelegFeld::Waehlen()
{
    if (fAntiRekurs)
        return;
    fAntiRekurs = true;
    // Runs on each way out, also after an exception or the unavailable message; without it the
    // flag would stay set and later calls would return at once.
    const auto ende = qScopeGuard([this] {
        fAntiRekurs = false;
        edtExtBelegnummer->selectAll();
    });
    if (!hatFunktion("PPShowBelegeAuswahl")) {
        nichtVerfuegbar(QStringLiteral("Die Belegauswahl"));
        return;
    }
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edtExtBelegnummer), fFilter(), false, true, false});
}

void TBelegFeld::Anzeigen()
{
    const QString uid = Text();
    if (uid.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (!hatFunktion("PPDokumentAnzeigen")) {
        nichtVerfuegbar(QStringLiteral("Die Belegansicht"));
        return;
    }
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a known user the restriction applies, as it does for a user without fBelegarchiv.
    const bool nurNichtZugeordnete = !(benutzer && bool(benutzer->fBelegarchiv));
    bool gezeigt = false;
    try {
        gezeigt = glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {uid, nurNichtZugeordnete}).toBool();
    } catch (...) {
        // The archive's viewer is reset before the error is shown.
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {QStringLiteral("-"), nurNichtZugeordnete});
        throw;
    }
    if (!gezeigt)
        UiServices().MessageDlg(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mtError, mbOKOnly, 0);
}

void TBelegFeld::Pruefen() const
{
    const QString uid = Text();
    if (!glbBelegArchivAktiv || uid.isEmpty())
        return;
    // A missing check function gives a message but no exception, so the caller goes on with an
    // unchecked number.
    if (!hatFunktion("PPBelegByExterneUID")) {
        nichtVerfuegbar(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv"));
        return;
    }
    // 0 stands for no match; a result that is not a number converts to 0 and is refused too.
    if (glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {uid}).toULongLong() == 0)
        throw EValidationViolation(QStringLiteral("Beleg ") + uid + QStringLiteral(" nicht gefunden!"));
}

} // namespace CostTools

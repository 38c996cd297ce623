#pragma once
// The textual object form of print forms ("object Name: TClass ... end"), in which the
// standard forms are authored and compiled at build time, and into which a stored body can be
// shown. Values: integers, floats, 'strings' (with #nnn character codes), identifiers,
// True/False, [set, elements], ( list ), { hex bytes }, < collection items >.

#include "report/ReportComponent.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// Raises EReportStreamError with line numbers for bad text or unknown classes and properties.
std::unique_ptr<TRComponent> ParseObjectText(const QString& text);
QString WriteObjectText(const TRComponent& root);

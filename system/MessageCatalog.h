// The process-wide message catalog: a table of message texts, one 8-bit text
// pointer per message number. The host hands its catalog over (DllInit); a
// catalog read from a "msg_" file may replace it (see CatalogFiles.h).
#pragma once

using MessageCatalog = char**;

// Message numbers that several places show or look for.
constexpr int kMsgLocaleCode = 327;          // the catalog's locale code, "en-US"
constexpr int kMsgErrorCaption = 338;        // "Error"
constexpr int kMsgWarningCaption = 340;      // "Warning"
constexpr int kMsgQuestionCaption = 341;     // "Question"
constexpr int kMsgInformationCaption = 342;  // "Information"
constexpr int kMsgContinueQuestion = 362;    // "Do you want to continue" (the box adds '?')
constexpr int kMsgReason = 597;              // "Reason", before an error number's text
constexpr int kMsgCatalogMarker = 776;       // begins with "#CT#" in every valid catalog
constexpr int kMsgProductText = 5045;        // "Standard serial DNC protocol"

// The process-wide catalog, or null before one was kept or installed.
MessageCatalog GetMessageCatalog();

// Keeps the host's catalog unless one is kept already (the first non-null
// one wins). Its length is the host's matter and is not known here.
void KeepMessageCatalog(MessageCatalog catalog);

// Makes catalog (of count entries) the process-wide one, replacing any
// other. Catalogs are never released, so a replaced one stays readable.
void InstallMessageCatalog(MessageCatalog catalog, int count);

// Entry n of the process-wide catalog; "" when there is no catalog, no such
// entry (beyond an installed catalog's count) or a null entry, so that
// composing a text never dereferences null.
const char* CatalogText(int n);

// Entry n, or null when there is no catalog or no such entry.
const char* CatalogEntry(int n);

// Tests only: forget the process-wide catalog.
void ResetMessageCatalogForTests();

// The IDs of the window's own dialogs and of their controls, shared by the resource
// script that lays them out, the window that shows them and the tests that drive them. Plain
// macros, as the resource compiler reads this file too.
#pragma once

// The service chooser: the address, a folder button, OK and Cancel.
#define ORVANTIS_SERVICE_DIALOG 200
#define ORVANTIS_SERVICE_ADDRESS 201
#define ORVANTIS_SERVICE_FOLDER 202

// The login box: its question, the user name, the password box and the box that keeps the
// user name.
#define ORVANTIS_PASSWORD_DIALOG 300
#define ORVANTIS_PASSWORD_QUESTION 301
#define ORVANTIS_PASSWORD_TEXT 302
#define ORVANTIS_PASSWORD_USER 303
#define ORVANTIS_PASSWORD_KEEP_USER 304

// The question before a change: its text, Yes (IDYES, the default, as in a message box), No
// (IDNO; Esc and the close box answer it too), Yes to all, No to all and Stop.
#define ORVANTIS_CHANGE_DIALOG 500
#define ORVANTIS_CHANGE_QUESTION 501
#define ORVANTIS_CHANGE_YES_TO_ALL 502
#define ORVANTIS_CHANGE_NO_TO_ALL 503
#define ORVANTIS_CHANGE_STOP 504

// The preview: the text, a search box with its Find button (the default, so that Enter finds
// the next match; IDOK, which Enter also sends, finds too), Apply (an ID of its own, so that
// no key applies the run) and Close (IDCANCEL).
#define ORVANTIS_PREVIEW_DIALOG 400
#define ORVANTIS_PREVIEW_TEXT 401
#define ORVANTIS_PREVIEW_SEARCH 402
#define ORVANTIS_PREVIEW_FIND 403
#define ORVANTIS_PREVIEW_APPLY 404

// Identifiers shared by the language modules' resource sources (data/language/*.rc) and
// the user-interface library: dialog templates and their controls, strings, bitmaps and
// icons. The resource compiler reads the #defines of this file; the lists at its end are
// what the library asks of every module, and the tests check each language against them.
//
// No #include here: the resource compiler would follow it.
#pragma once

// Language offset of the Japanese dialog module (the built-in language table's 1041).
#define JAPANESE_DIALOG_OFFSET 1000

// Dialog templates, before the language offset
#define IDD_SETUP_PAGE 100
#define IDD_JOB_OPTIONS_PAGE 200
#define IDD_IMAGE_PAGE 302
#define IDD_DEVICE_OPTIONS_PAGE 400
#define IDD_SECURE_PRINT 1101
#define IDD_ABOUT 1800
#define IDD_VALCODE_CONFIRM 3600
#define IDD_VALCODE_PASSWORD 3700

// Placeholder pages: the notice that stands in for the page's controls
#define IDC_PAGE_PENDING 99

// Device options page (400)
#define IDC_TRAY_COUNT_LABEL 411
#define IDC_TRAY_COUNT 412
#define IDC_TRAY_COUNT_SPIN 413
#define IDC_DUPLEX_UNIT 414
#define IDC_HARD_DISK 415
#define IDC_FINISHER 417
#define IDC_PUNCH_LABEL 419
#define IDC_PRINTER_PICTURE 420
#define IDC_PUNCH_UNIT 421
#define IDC_CARD_AUTHENTICATION 423
#define IDC_REPORTED_OPTIONS 431
#define IDC_QUERY_PRINTER 432
#define IDC_ENVIRONMENT 440
#define IDC_ABOUT 442
#define IDC_VALCODE 443

// Secure-print prompt (1101), the controls of the held-job dialog
#define IDC_HOLD_JOB_NAME_LABEL 1111
#define IDC_HOLD_JOB_NAME 1112
#define IDC_HOLD_NO_NAME 1113
#define IDC_HOLD_PIN_LABEL 1120
#define IDC_HOLD_PIN 1121
#define IDC_HOLD_DELETE_AFTER 2808

// About dialog (1800)
#define IDC_ABOUT_PICTURE 1810
#define IDC_ABOUT_MODEL 1811
#define IDC_ABOUT_VERSION 1812
#define IDC_ABOUT_DATA_VERSIONS 1813
#define IDC_ABOUT_NOTICE 1814

// Security-pattern prompts (3600, 3700)
#define IDC_VALCODE_CONFIRM_TEXT 3611
#define IDC_VALCODE_CONFIRM_CHECK 3612
#define IDC_VALCODE_CONFIRM_PICTURE 3613
#define IDC_VALCODE_PASSWORD_TEXT 3711
#define IDC_VALCODE_PASSWORD_CHECK 3712
#define IDC_VALCODE_PASSWORD_LABEL 3713
#define IDC_VALCODE_PASSWORD 3714
#define IDC_VALCODE_PASSWORD_PICTURE 3716

// Bitmaps and icons of the dialog module (no language offset)
#define IDB_MODEL_PICTURE 1
#define IDB_SECURITY_PATTERN 390
#define IDI_SECURE_PRINT 1102

// Strings of the dialog module: the custom controls' window classes
#define IDS_CLASS_WATERMARK 2
#define IDS_CLASS_PAGE_REGION 3
#define IDS_CLASS_LAYOUT_PREVIEW 4
#define IDS_CLASS_BITMAP 5

// Strings of the string module; the names of the built-in tables (papers, sources, paper
// types, media) are numbered by those tables.
#define IDS_ENVELOPE_MODE_CHOU3 336
#define IDS_ENVELOPE_MODE_CHOU4 337
#define IDS_ENVELOPE_MODE_YOU4 338
#define IDS_ENVELOPE_MODE_YOU3 339
#define IDS_SHORT_MENU_A4 346
#define IDS_SHORT_MENU_LETTER 347
#define IDS_SHORT_MENU_B5 348
#define IDS_JOB_INFO_WATERMARK 1706
#define IDS_SAMPLE_USER 1707
#define IDS_SAMPLE_DOCUMENT 1708
#define IDS_SAMPLE_DATE 1709
#define IDS_SAMPLE_TIME 1710
#define IDS_ABOUT_MODEL 2001
#define IDS_TITLE_IMAGE 2004
#define IDS_TITLE_ADVANCED 2005
#define IDS_TITLE_ABOUT 2007
#define IDS_TITLE_FONTS 2008
#define IDS_TITLE_OVERLAYS 2010
#define IDS_TITLE_ENVIRONMENT 2012
#define IDS_TITLE_DEVICE_OPTIONS 2013
#define IDS_TITLE_SETUP 2014
#define IDS_TITLE_JOB_OPTIONS 2015
#define IDS_TITLE_VALCODE_CONFIRM 2020
#define IDS_TITLE_VALCODE_PASSWORD 2021
#define IDS_UNIT_MILLIMETRES 2902
#define IDS_UNIT_INCHES 2903
#define IDS_DEFAULT_FONT 3300
#define IDS_WARNING_CAPTION 3801
#define IDS_NUMBER_ERROR 3804
#define IDS_EMPTY_PASSWORD 4318
#define IDS_HOLD_NAME_MISSING 7600
#define IDS_HOLD_PIN_SHORT 7601
#define IDS_PUNCH_2_HOLES 7811
#define IDS_PUNCH_3_HOLES 7812
#define IDS_PUNCH_4_HOLES 7813
#define IDS_PUNCH_2_4_HOLES 7814
#define IDS_PUNCH_MULTI 7815
#define IDS_REPORTED_NAME 10004
#define IDS_REPORTED_VALUE 10005

// Every template the library asks the dialog module for, before the language offset.
inline constexpr unsigned kRequestedDialogIds[] = {
    IDD_SETUP_PAGE, IDD_JOB_OPTIONS_PAGE, IDD_IMAGE_PAGE,      IDD_DEVICE_OPTIONS_PAGE,
    IDD_SECURE_PRINT, IDD_ABOUT,         IDD_VALCODE_CONFIRM, IDD_VALCODE_PASSWORD,
};

// Every string the library asks the dialog module for.
inline constexpr unsigned kRequestedDialogModuleStrings[] = {
    IDS_CLASS_WATERMARK, IDS_CLASS_PAGE_REGION, IDS_CLASS_LAYOUT_PREVIEW, IDS_CLASS_BITMAP,
};

// Every bitmap and icon group the library asks the dialog module for.
inline constexpr unsigned kRequestedBitmaps[] = {IDB_MODEL_PICTURE, IDB_SECURITY_PATTERN};
inline constexpr unsigned kRequestedIcons[] = {IDI_SECURE_PRINT};

// Every string the library asks the string module for, besides the table names.
inline constexpr unsigned kRequestedStrings[] = {
    IDS_ENVELOPE_MODE_CHOU3, IDS_ENVELOPE_MODE_CHOU4,   IDS_ENVELOPE_MODE_YOU4,     IDS_ENVELOPE_MODE_YOU3,
    IDS_SHORT_MENU_A4,       IDS_SHORT_MENU_LETTER,     IDS_SHORT_MENU_B5,          IDS_JOB_INFO_WATERMARK,
    IDS_SAMPLE_USER,         IDS_SAMPLE_DOCUMENT,       IDS_SAMPLE_DATE,            IDS_SAMPLE_TIME,
    IDS_ABOUT_MODEL,         IDS_TITLE_IMAGE,           IDS_TITLE_ADVANCED,         IDS_TITLE_ABOUT,
    IDS_TITLE_FONTS,         IDS_TITLE_OVERLAYS,        IDS_TITLE_ENVIRONMENT,      IDS_TITLE_DEVICE_OPTIONS,
    IDS_TITLE_SETUP,         IDS_TITLE_JOB_OPTIONS,     IDS_TITLE_VALCODE_CONFIRM,  IDS_TITLE_VALCODE_PASSWORD,
    IDS_UNIT_MILLIMETRES,    IDS_UNIT_INCHES,           IDS_DEFAULT_FONT,           IDS_WARNING_CAPTION,
    IDS_NUMBER_ERROR,        IDS_EMPTY_PASSWORD,        IDS_HOLD_NAME_MISSING,      IDS_HOLD_PIN_SHORT,
    IDS_PUNCH_2_HOLES,       IDS_PUNCH_3_HOLES,         IDS_PUNCH_4_HOLES,          IDS_PUNCH_2_4_HOLES,
    IDS_PUNCH_MULTI,         IDS_REPORTED_NAME,         IDS_REPORTED_VALUE,
};

/* The module's string table: the section and key names of the settings
 * that the library looks up, by id.  Included by the Windows resource
 * script and by the C++ code alike. */
#ifndef KALVO_STRING_IDS_H
#define KALVO_STRING_IDS_H

#define KALVO_STRING_FILENAMES 20102
#define KALVO_STRING_CONTROL 20103
#define KALVO_STRING_LOGFILE 20122
#define KALVO_STRING_LASTMASS 20123

#define KALVO_TEXT_FILENAMES "FILENAMES"
#define KALVO_TEXT_CONTROL "CONTROL"
#define KALVO_TEXT_LOGFILE "LOGFILE"
#define KALVO_TEXT_LASTMASS "LASTMASS"

#endif

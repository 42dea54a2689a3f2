/* cleanup.h - the temporary output goes when SIGINT, SIGTERM or SIGHUP ends
 * wavshape.
 *
 * The handler removes the name armed, if any, and raises the signal again
 * with its default action, so that the program ends as the signal says
 * (128+N in the shell). The name is armed and disarmed only while those
 * signals are held back, around the steps that make the file exist or go:
 * the handler never sees a half-set name, a file made but not armed, or a
 * name armed that has become someone else's file. */
#ifndef WAVSHAPE_CLEANUP_H
#define WAVSHAPE_CLEANUP_H

#include <signal.h>

/* Installs the handler for those of the signals that are not ignored (a
 * background job started by a shell ignores SIGINT, and keeps doing so). */
void cleanup_install(void);

/* Holds the signals back; *saved receives the mask to give back. */
void cleanup_hold(sigset_t *saved);
void cleanup_release(const sigset_t *saved);

/* With the signals held back: the file the handler removes, or none. The
 * name must stay valid until disarmed. */
void cleanup_arm(const char *name);
void cleanup_disarm(void);

#endif

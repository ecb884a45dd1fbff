/* The run reader for C callers and the WebAssembly module: the program's
   output fed in pieces as it is written, the run model out as JSON. The
   returned strings stay valid until the next call on the same reader. */
#ifndef LAPLACE_VIEW_RUN_READER_C_H
#define LAPLACE_VIEW_RUN_READER_C_H

#include <stddef.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define LAPLACE_VIEW_API EMSCRIPTEN_KEEPALIVE
#else
#define LAPLACE_VIEW_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct laplace_view_reader laplace_view_reader;

/* A reader keeping at most max_frames frames per pass (0: the default). */
LAPLACE_VIEW_API laplace_view_reader* laplace_view_reader_new(unsigned max_frames);
LAPLACE_VIEW_API void laplace_view_reader_free(laplace_view_reader* reader);

/* The program's output, in pieces of any size. */
LAPLACE_VIEW_API void laplace_view_reader_feed(laplace_view_reader* reader, const char* bytes, size_t size);
/* Bytes typed into the program, in order, each line with its LF. */
LAPLACE_VIEW_API void laplace_view_reader_type(laplace_view_reader* reader, const char* bytes, size_t size);
/* The output is complete. */
LAPLACE_VIEW_API void laplace_view_reader_end(laplace_view_reader* reader);

/* Grows whenever the model changes. */
LAPLACE_VIEW_API unsigned long laplace_view_reader_revision(const laplace_view_reader* reader);

/* The model so far as JSON: the bytes of laplace-view --json (with its LF). */
LAPLACE_VIEW_API const char* laplace_view_reader_json(laplace_view_reader* reader);

/* "json", "csv" or "svg" of what the model holds, as laplace-view writes them (pass, layer: 0 for the default);
   NULL for another format, or for a pass or layer the model does not hold. */
LAPLACE_VIEW_API const char* laplace_view_reader_export(laplace_view_reader* reader, const char* format, int pass, long long layer);

/* The functions below take a layer as an int, as the program counts them (at most 2147483647): a
   WebAssembly module passes it as one number. */

/* What laplace_view_reader_svg draws over the grid, or-ed together. */
#define LAPLACE_VIEW_ARROWS 1u
#define LAPLACE_VIEW_CONTOURS 2u

/* The SVG of a pass's layer (pass, layer: 0 for the default) with the flow that `flow` asks for: the bytes of
   laplace-view --svg --pass P --layer N [--arrows] [--contours]; NULL for a pass or layer the model does not hold. */
LAPLACE_VIEW_API const char* laplace_view_reader_svg(laplace_view_reader* reader, int pass, int layer,
                                                     unsigned flow);

/* The flow of a kept layer as JSON, as laplace-view computes and draws it (laplace-view(1), THE FLOW): the
   velocities, the arrows and the equipotential lines in grid units; NULL for a pass or layer the model does not
   hold. */
LAPLACE_VIEW_API const char* laplace_view_reader_flow(laplace_view_reader* reader, int pass, int layer);

/* How the value at (column, row) of a layer of a pass came about, as JSON (its fields: view_core/explanation.h;
   laplace-view(1), HOW A VALUE CAME ABOUT): the update that produced it, with the program's arithmetic run again from layer 1 with the pass's
   answers, any layer the run printed (kept or not); NULL for a point the run did not print. Asking for a pass's
   layers in increasing order runs its sweeps once. */
LAPLACE_VIEW_API const char* laplace_view_reader_explain(laplace_view_reader* reader, int pass, int layer,
                                                         int column, int row);

/* The explanations of a kept layer of a pass: laplace-view --explanations holding only that pass, with only
   that layer in its "layers"; NULL for a pass or layer the model does not hold. */
LAPLACE_VIEW_API const char* laplace_view_reader_explanations(laplace_view_reader* reader, int pass,
                                                              int layer);

#ifdef __cplusplus
}
#endif

#endif

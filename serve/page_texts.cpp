/*
 * Gives the bench page its sentences as one JSON object, keyed by the English text with the
 * translation as value. The table only marks its texts for translation; the lookup happens on each
 * call, so the result follows the language in force then. A key must match the page's wording
 * exactly, {names} included.
 */
#include "serve/page_texts.h"

#include "platform/translate.h"

#include <nlohmann/json.hpp>

namespace {

// The page's sentences (bench.js fills the {names}) and the words it puts
// into them: check names, verdicts and the readiness.
const char *const PAGE_TEXTS[] = {
    N_("trainer started on {bench}"),
    N_("trainer started"),
    N_("bench switched to {bench}"),
    N_("method {method}"),
    N_("{layout} reference layout laid out"),
    N_("back to the tracked markers"),
    N_("{check} now OK ({value})"),
    N_("{check} now NG ({value})"),
    N_("nothing measured"),
    N_("ready to expose"),
    N_("not ready"),
    N_("laser on"),
    N_("laser off"),
    N_("shutter pressed"),
    N_("shutter pressed (waits for the laser to go off)"),
    N_("exposure of {seconds} s started"),
    N_("exposure ended: {dose} µJ/cm²"),
    N_("exposure stopped: {dose} µJ/cm²"),
    N_("fringe file written"),
    N_("fringe file read"),
    N_("fringe file could not be written"),
    N_("fringe file could not be read"),
    N_("voice advice: {text}"),
    N_("key {key}: {action}"),
    N_("trainer ended"),
    N_("reference incidence"),
    N_("object incidence"),
    N_("object distance"),
    N_("path difference"),
    N_("reproduction incidence"),
    N_("beam ratio"),
    N_("well exposed"),
    N_("under-exposed"),
    N_("over-exposed"),
};

}  // namespace

std::string pageTextsJson()
{
    nlohmann::json texts = nlohmann::json::object();
    for (const char *text : PAGE_TEXTS)
        texts[text] = _(text);
    // Compact, with non-ASCII characters left as UTF-8. Invalid UTF-8 in a translation is replaced
    // by U+FFFD, where the default handler would throw.
    return nlohmann::json({{"translated", translating()}, {"texts", texts}})
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

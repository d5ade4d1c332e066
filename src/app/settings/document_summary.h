#pragma once
// What the settings app shows of a scene document before it plays: its slides, with their names
// and times, or why it does not load. Read with the engine, as the player reads it; safe to call
// on any thread.

#include <string>
#include <vector>

struct SlideSummary {
    std::string name;      // as the document names the slide; may be empty
    double start = 0.0;    // seconds from the show's start to the slide's first frame, first time round
    double length = 0.0;   // seconds it is on show: fade-in + show time + fade-out
};

struct DocumentSummary {
    std::vector<SlideSummary> slides;  // the slides that show a picture, in play order
    std::string error;                 // empty when the document loads and has a slide to show
};

DocumentSummary SummariseDocument(const std::string& path);

// "1 slide", "3 slides".
std::string SlideCountText(std::size_t count);

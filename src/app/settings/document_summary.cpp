/*
 * Loads a scene document and lays its slides end to end on a time line, turning a failure to read
 * it into text for the caller.
 */
#include "app/settings/document_summary.h"

#include <exception>

#include "app/player/document_source.h"
#include "scene/scene_document.h"

DocumentSummary SummariseDocument(const std::string& path) {
    DocumentSummary summary;
    try {
        const SceneDocument document = LoadSceneDocument(ReadDocumentBytes(path));
        double start = 0.0;
        for (const auto& slide : document.slideShow->slides) {
            // Skipped before its length is added, so the slides after it move up: lengths 5 and 7
            // around a skipped slide start at 0 and 5.
            if (!slide || !slide->layer) continue;
            const double length = double(slide->fadeIn.Value()) + slide->showTime.Value() + slide->fadeOut.Value();
            summary.slides.push_back({ToUtf8(slide->name.Value()), start, length});
            start += length;
        }
        if (summary.slides.empty()) summary.error = "no slide of this document shows a picture";
    } catch (const std::exception& failure) {
        summary.error = failure.what();
    }
    return summary;
}

std::string SlideCountText(std::size_t count) { return std::to_string(count) + (count == 1 ? " slide" : " slides"); }

/*
 * Handles the pool and player boxes. Focusing a box refills its list from disk, choosing an entry
 * switches the pool or opens a bracket, and leaving an empty box puts back the name on show. A
 * pool switch tests the folder with listFiles, settles unsaved picks, then updates the pool paths
 * and calls loadInitialBracket. The player box lists from fileListPath, which onPoolChosen sets.
 * Listing errors are shown by trapErrors with each handler's prefix.
 */
#include "flows/shell/quick_switch.h"

#include <string>
#include <system_error>
#include <vector>

#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/current_pool.h"
#include "flows/shell/commands.h"

namespace pelmora {

void onPoolBoxFocused(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub Quickpool_GotFocus(). ", [&]() -> std::error_code {
        AppState& state = ctx.state;
        // The list and text are cleared first, so a failed listing leaves an empty box rather than
        // a stale one.
        state.quickPool.items.clear();
        state.quickPool.text.clear();
        auto pools = listSubdirectories(state.basePath);
        if (!pools) {
            return pools.error();
        }
        state.poolListPath = state.basePath;
        state.quickPool.items = std::move(*pools);
        return {};
    });
}

void onPoolChosen(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub Quickpool_click(). ", [&]() -> std::error_code {
        AppState& state = ctx.state;
        ComboState& box = state.quickPool;
        // An empty box with items takes the last one; for items "autumn" and "spring", "spring" is
        // chosen.
        if (box.text.empty() && !box.items.empty()) {
            box.text = box.items.back();
        }
        // A refused name is told in its own message and the handler returns no error, so
        // trapErrors shows nothing more.
        if (!isSafeName(box.text)) {
            ctx.prompter.message(refusedNameText("pool", box.text));
            return {};
        }
        const std::string poolPath = state.basePath + box.text;
        // Pointing the file list at the pool reads it, which fails for a missing pool
        // before anything has changed.
        if (const auto files = listFiles(poolPath); !files) {
            return files.error();
        }
        // Settling comes after the folder check, so a missing pool never asks Save, Discard or
        // Cancel. The paths change only after this, so a Cancel leaves the pool on show untouched.
        if (!settleUnsavedPicks(ctx)) {
            box.text = state.seasonLabel;  // the pool on show stays
            return {};
        }
        state.fileListPath = poolPath;
        setCurPath(state, poolPath);
        state.seasonLabel = box.text;
        loadInitialBracket(ctx);
        return {};
    });
}

void onPoolBoxLeft(Context& ctx) {
    AppState& state = ctx.state;
    if (state.quickPool.text.empty()) {
        state.quickPool.text = state.seasonLabel;
    }
}

void onPlayerBoxFocused(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub quickplayer_GotFocus(). ", [&]() -> std::error_code {
        AppState& state = ctx.state;
        ComboState& box = state.quickPlayer;
        box.items.clear();
        box.text.clear();
        // With no pool chosen the player list stays empty, and no error is reported.
        if (state.quickPool.text.empty()) {
            return {};
        }
        const auto files = listFiles(state.fileListPath);
        if (!files) {
            return files.error();
        }
        box.items = bracketNames(*files);
        return {};
    });
}

void onPlayerChosen(Context& ctx) {
    const std::string text = ctx.state.quickPlayer.text;
    if (text.empty()) {
        return;
    }
    if (!isSafeName(text)) {
        ctx.prompter.message(refusedNameText("player", text));
        return;
    }
    // For the name "ann" this opens the current path, then the separator, then "ann" with the
    // bracket extension.
    loadBktpath(ctx, getcurPath(ctx.state) + kSepStr + text + std::string(kBracketExtension));
}

void onPlayerBoxLeft(Context& ctx) {
    AppState& state = ctx.state;
    // Leaving the box empty puts back the name of the bracket on show.
    if (state.quickPlayer.text.empty()) {
        state.quickPlayer.text = state.bracketName;
    }
}

}  // namespace pelmora

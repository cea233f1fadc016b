// The accessor of the asset blob that vessa-pack-assets embedded; added to a target together with
// the generated assembler source by vessa_embed_assets.

#include <vessa/asset_store.h>

extern "C" const std::uint8_t vessa_embedded_asset_blob_begin[];
extern "C" const std::uint8_t vessa_embedded_asset_blob_end[];

std::span<const std::uint8_t> vessa::embedded_asset_blob() {
    return {vessa_embedded_asset_blob_begin, vessa_embedded_asset_blob_end};
}

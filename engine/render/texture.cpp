/*
 * Builds textures from CPU pixels and answers queries through the Data block that copies of a
 * handle share; without a block, a texture is null and has zero size.
 */
#include "engine/render/texture.h"

#include "engine/render/texture_data.h"

namespace engine {

Texture Texture::FromPixels(int width, int height, std::vector<uint32_t> rgbaPixels) {
  // A pixel count that does not match the size gives a null texture, so readers can index by row *
  // width + column.
  if (width <= 0 || height <= 0 || rgbaPixels.size() != static_cast<size_t>(width) * height) return {};
  auto d = std::make_shared<Data>();
  d->width = width;
  d->height = height;
  d->keepsPixels = true;
  d->pixels = std::move(rgbaPixels);
  return Texture(std::move(d));
}

int Texture::width() const { return data_ ? data_->width : 0; }
int Texture::height() const { return data_ ? data_->height : 0; }

Texture::operator bool() const {
  if (!data_) return false;
  return data_->keepsPixels || (data_->native && !data_->owner.expired());
}

const std::vector<uint32_t>* Texture::pixels() const {
  return data_ && data_->keepsPixels ? &data_->pixels : nullptr;
}

}  // namespace engine

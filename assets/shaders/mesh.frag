#version 330 core
// Built twice: with TEXTURED defined for materials with a texture, without for the rest
// (a texture fetch per pixel is not free on a software renderer).
in vec2 vUv;
in vec3 vLight;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    fragColor = vec4(base.rgb * vLight + vEmission, base.a);
}
